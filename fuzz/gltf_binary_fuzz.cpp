// The glTF importer on the bytes of a .glb file.
#define GLTF_SUFFIX ".glb"
#include "fuzz/gltf_import.inc"
