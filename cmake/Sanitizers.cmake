# The sanitizers of TOLVAR_SANITIZE for the project's own code and everything that links it. JUCE's
# modules stay uninstrumented: instrumenting them would only check JUCE and would take several times
# as long to build; the address sanitizer still watches every allocation they make. -O1 keeps the
# checks exact and the build short.
add_library(tolvar_sanitizers INTERFACE)
if(TOLVAR_SANITIZE)
  target_compile_options(tolvar_sanitizers INTERFACE
    -fsanitize=${TOLVAR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -O1)
  target_link_options(tolvar_sanitizers INTERFACE -fsanitize=${TOLVAR_SANITIZE})
endif()
