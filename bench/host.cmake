# The window host's figures (docs/figures.md): the real tick loop beside the
# usual alternatives, and a bare window as the floor that the scripts
# cpu_wakeups.py and memory_startup.py measure the game against.
if(TARGET miravolt_host)
  add_executable(miravolt-bench-ticks tick_timing.cpp)
  target_link_libraries(miravolt-bench-ticks PRIVATE miravolt_host)

  add_executable(miravolt-bench-bare bare_window.cpp)
  target_link_libraries(miravolt-bench-bare PRIVATE miravolt_host)
endif()
