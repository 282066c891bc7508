# Script calls on the geometry server, the camera, the joints and the body controllers, with
# the scene stepped after them.
tesmar_add_fuzzer(geometry_script_fuzz SOURCES geometry/script_call_fuzz.cpp DEPS rizivu fuzzcore)
