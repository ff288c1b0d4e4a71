# FFTW (Debian's libfftw3-dev) linked from its static archives into every program, so that a copied
# plug-in loads on a machine without FFTW. Its symbols stay inside each shared object: a host that
# loaded an FFTW of its own keeps it, and the plug-in its own.
find_library(TOLVAR_FFTW3F_ARCHIVE NAMES libfftw3f.a REQUIRED)
find_library(TOLVAR_FFTW3F_THREADS_ARCHIVE NAMES libfftw3f_threads.a REQUIRED)
add_library(tolvar_fftw INTERFACE)
target_link_libraries(tolvar_fftw INTERFACE ${TOLVAR_FFTW3F_THREADS_ARCHIVE} ${TOLVAR_FFTW3F_ARCHIVE} pthread)
target_link_options(tolvar_fftw INTERFACE "LINKER:--exclude-libs,libfftw3f.a:libfftw3f_threads.a")
