# A compiler cache, when the machine has one, shares objects between build trees (build/, the
# sanitizers', the coverage and the fuzz builds, other worktrees).
find_program(MIRELKA_CCACHE ccache)
if(MIRELKA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${MIRELKA_CCACHE})
endif()
