# Every third-party library the project uses comes from Debian's packages (scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)

if(BLADELINE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BLADELINE_BENCH)
  find_package(benchmark REQUIRED)
endif()

# glm is header-only; Debian's config exports the target glm::glm.
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
endif()
