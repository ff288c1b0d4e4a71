# JUCE's core module expands __DATE__/__TIME__, which would defeat the cache without time_macros.
# Precompiled headers are used through -include, as ccache needs; the launcher gives each one a
# checksum of what it was made from, since GCC never writes the same .gch twice (see the script).
# Depend mode takes the headers from the compiler's dependency file instead of running the
# preprocessor once more on every miss.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(ccache_launcher
      ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1
      CCACHE_PCH_EXTSUM=1
      TOLVAR_SOURCE_DIR=${CMAKE_SOURCE_DIR}
      TOLVAR_BINARY_DIR=${CMAKE_BINARY_DIR}
      sh ${CMAKE_CURRENT_LIST_DIR}/ccache-compile.sh ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()
