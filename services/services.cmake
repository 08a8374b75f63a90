# Build configuration of the services: the folder on the maker's server that holds the two
# count files ("acbmr.txt", "rcbmr.txt"), ending in "/". Empty: the build names no server, and
# every run takes the "download failed" values without touching the network. A run can point
# elsewhere with --counts-url URL.
set(LANESPLIT_COUNTS_URL "" CACHE STRING "http(s) folder of the remote count files")
if(LANESPLIT_COUNTS_URL AND NOT LANESPLIT_COUNTS_URL MATCHES "^https?://")
  message(FATAL_ERROR "LANESPLIT_COUNTS_URL must be an http or https address")
endif()
target_compile_definitions(obj_services PRIVATE LS_COUNTS_URL="${LANESPLIT_COUNTS_URL}")
