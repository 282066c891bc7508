# Script calls on the geometry server, the camera, the joints, the body controllers and the
# agent's world model and training server, with the scene stepped after them.
tesmar_add_fuzzer(geometry_script_fuzz SOURCES geometry/script_call_fuzz.cpp
                  DEPS rizivu sexpparser tesmar3d_agent fuzzcore)
