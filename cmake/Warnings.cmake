# Warnings for the project's own code; JUCE's headers come in as system headers.
add_library(tolvar_warnings INTERFACE)
target_compile_options(tolvar_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align)
