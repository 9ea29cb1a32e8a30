# CI's extra builds: line tables only (enough for sanitizer stack traces and nm), so the four
# builds of one CI run fit in a few GB of disk instead of well over 15.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING "")
