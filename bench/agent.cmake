tesmar_add_bench(agent_bench SOURCES agent/oppmodel_bench.cpp
                 DEPS tesmar3d_decision_all sexpparser tesmar_ruby_bench_main)
