# cmake -DICO=<icon.ico> -DOUT=<porukane_icon.inc> -P icon_image.cmake
#
# Turns the game's single-image .ico into two macros for porukane.rc:
#   PORUKANE_ICON_ENTRY  the image's directory entry (size, colours, planes, bits, bytes), as WORDs
#   PORUKANE_ICON_IMAGE  the image itself, as WORDs
# windres's ICON statement numbers the images it extracts itself; porukane.rc writes the icon
# as plain RT_ICON and RT_GROUP_ICON data instead so it can choose the image's number.
# Plain CMake, so it runs wherever the game is built.

if(NOT DEFINED ICO OR NOT DEFINED OUT)
  message(FATAL_ERROR "usage: cmake -DICO=<icon.ico> -DOUT=<file> -P icon_image.cmake")
endif()

file(READ "${ICO}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR file_size "${hex_length} / 2")

# The little-endian unsigned number of <bytes> bytes at <offset>.
function(read_le out offset bytes)
  math(EXPR end "${offset} + ${bytes}")
  if(end GREATER file_size)
    message(FATAL_ERROR "${ICO}: cut short (${file_size} bytes)")
  endif()
  math(EXPR at "${offset} * 2")
  math(EXPR width "${bytes} * 2")
  string(SUBSTRING "${hex}" ${at} ${width} field)
  string(REGEX MATCHALL ".." pairs "${field}")
  list(REVERSE pairs)
  list(JOIN pairs "" big_endian)
  math(EXPR value "0x${big_endian}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# ICONDIR: reserved, type (1 = icon), count; then one 16-byte ICONDIRENTRY per image.
read_le(reserved 0 2)
read_le(type 2 2)
read_le(count 4 2)
if(NOT reserved EQUAL 0 OR NOT type EQUAL 1)
  message(FATAL_ERROR "${ICO}: not an icon file")
endif()
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${ICO}: holds ${count} images, the game's icon has exactly one")
endif()
read_le(image_size 14 4)
read_le(image_offset 18 4)
math(EXPR image_end "${image_offset} + ${image_size}")
if(image_size EQUAL 0 OR image_end GREATER file_size)
  message(FATAL_ERROR "${ICO}: the image lies outside the file")
endif()
math(EXPR odd "${image_size} % 2")
if(odd)
  # Resource data is written in WORDs; a DIB is always a whole number of DWORDs.
  message(FATAL_ERROR "${ICO}: the image has an odd size (${image_size} bytes)")
endif()

# Bytes as rc WORDs: "a8104000" -> "0x10a8, 0x0040, " (little-endian, like the resource data).
function(as_words out hex_bytes)
  string(REGEX REPLACE "(..)(..)" "0x\\2\\1, " words "${hex_bytes}")
  set(${out} "${words}" PARENT_SCOPE)
endfunction()

# The directory entry without its last field, the file offset: RT_GROUP_ICON puts the
# image's resource number there.
string(SUBSTRING "${hex}" 12 24 entry_hex)
as_words(entry "${entry_hex}")
string(REGEX REPLACE ", $" "" entry "${entry}")

# Sixteen WORDs (32 bytes) a line.
set(image "")
math(EXPR last "${image_offset} + ${image_size} - 1")
foreach(line_start RANGE ${image_offset} ${last} 32)
  math(EXPR line_bytes "${image_offset} + ${image_size} - ${line_start}")
  if(line_bytes GREATER 32)
    set(line_bytes 32)
  endif()
  math(EXPR at "${line_start} * 2")
  math(EXPR width "${line_bytes} * 2")
  string(SUBSTRING "${hex}" ${at} ${width} line_hex)
  as_words(line "${line_hex}")
  string(STRIP "${line}" line)
  string(APPEND image " \\\n  ${line}")
endforeach()
string(REGEX REPLACE ",$" "" image "${image}")

get_filename_component(ico_name "${ICO}" NAME)
set(text "// Made from ${ico_name} by icon_image.cmake at build time: edit the icon, not this file.
#define PORUKANE_ICON_ENTRY ${entry}
#define PORUKANE_ICON_IMAGE${image}
")
file(WRITE "${OUT}" "${text}")
