// The glTF importer on the bytes of a .gltf file, alone in its folder (so with no external buffers).
#define GLTF_SUFFIX ".gltf"
#include "fuzz/gltf_import.inc"
