// Runs before the game, inside its module: fetches the score's face into the module's file
// system. The fetch starts at once, beside the WebAssembly's own; the game starts when both are
// done. A face that cannot be fetched leaves the score undrawn; the game plays on.
var porukaneFace = fetch('score-gothic.ttf')
  .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
  .catch(function () { return null; });
Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  addRunDependency('score-gothic.ttf');
  porukaneFace.then(function (bytes) {
    if (bytes) FS.writeFile('/score-gothic.ttf', new Uint8Array(bytes));
    removeRunDependency('score-gothic.ttf');
  });
}]);
