tesmar_add_bench(dazozoziz_bench SOURCES dazozoziz/logserver_bench.cpp DEPS dazozoziz)
