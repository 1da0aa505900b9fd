/* A shared library that stands where the mixer would be found, without any of its calls. */
int porukane_stand_in_mixer(void) {
    return 0;
}
