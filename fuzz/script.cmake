# The script server's entry points; the target loads the project's start-up script for its handles.
tesmar_add_fuzzer(script_fuzz SOURCES script/script_fuzz.cpp DEPS dazozoziz fuzzcore)
target_compile_definitions(script_fuzz PRIVATE
  TESMAR_PROJECT_SCRIPT="${PROJECT_SOURCE_DIR}/data/dazozoziz.rb")
