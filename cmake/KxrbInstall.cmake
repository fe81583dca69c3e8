# What `cmake --install` puts under the prefix for an integrator:
#   include/kxrb/*.h, *.hpp           the SDK, the only thing a host compiles against
#   lib/libkxRBcore.so.<version>      the library a host loads at run time (never links)
#   lib/cmake/kxrb/                   find_package(kxrb): kxrb::sdk, kxrb::library, kxrb_LIBRARY
#   lib/pkgconfig/kxrb.pc             the same for pkg-config (`--variable=library`)
#   bin/kxhost                        the reference host
# Every path is relative to the prefix, so an installed tree can be moved as a whole.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KXRB_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/kxrb)
set(KXRB_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Stripping happens at install time, for every binary installed after this line.
if(KXRB_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/kxrb
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")

set_target_properties(kxrb_sdk PROPERTIES EXPORT_NAME sdk)
install(TARGETS kxrb_sdk EXPORT kxrbTargets)
install(EXPORT kxrbTargets NAMESPACE kxrb:: DESTINATION ${KXRB_INSTALL_CMAKEDIR})

# The library is not part of the exported targets: as an imported SHARED library a host could
# link it by mistake. The package config declares it as an imported MODULE (a file to load).
install(TARGETS kxRBcore LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
set(KXRB_LIBRARY_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}kxRBcore${CMAKE_SHARED_LIBRARY_SUFFIX})
get_target_property(kxrb_soversion kxRBcore SOVERSION)
if(NOT "${kxrb_soversion}" MATCHES "NOTFOUND$|^$")
  string(APPEND KXRB_LIBRARY_FILE .${kxrb_soversion})
endif()

if(TARGET kxhost)
  # Without a library beside it in a build tree, the installed host finds the installed library
  # by its plain name through its run path, wherever the library directory is (lib, lib64,
  # lib/<multiarch>).
  set_target_properties(kxhost PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS kxhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kxrbConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kxrbConfig.cmake
  INSTALL_DESTINATION ${KXRB_INSTALL_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
# The boundary is append-only, so a host built for an older version of the same major version
# runs with a newer library.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kxrbConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kxrbConfig.cmake ${PROJECT_BINARY_DIR}/kxrbConfigVersion.cmake
        DESTINATION ${KXRB_INSTALL_CMAKEDIR})

# kxrb.pc finds the prefix from its own place (${pcfiledir}), so it stays right after
# `cmake --install --prefix` elsewhere than the configured prefix.
if(IS_ABSOLUTE ${KXRB_INSTALL_PKGCONFIGDIR})
  set(KXRB_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH kxrb_pc_up /${KXRB_INSTALL_PKGCONFIGDIR} /)
  string(REGEX REPLACE "/$" "" kxrb_pc_up "${kxrb_pc_up}")
  set(KXRB_PC_PREFIX "\${pcfiledir}/${kxrb_pc_up}")
endif()
set(KXRB_PC_LIBS "")
foreach(lib ${CMAKE_DL_LIBS})
  string(APPEND KXRB_PC_LIBS " -l${lib}")
endforeach()
string(STRIP "${KXRB_PC_LIBS}" KXRB_PC_LIBS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kxrb.pc.in ${PROJECT_BINARY_DIR}/kxrb.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kxrb.pc DESTINATION ${KXRB_INSTALL_PKGCONFIGDIR})
