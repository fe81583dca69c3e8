# Run by CTest (see CMakeLists.txt): cmake --install into WORK_DIR/prefix, then the small host
# of HOST_SOURCE built twice against that prefix alone, once through find_package(kxrb) and
# once with the flags of pkg-config, each printing the sample template to PDF through the
# installed library.
cmake_minimum_required(VERSION 3.25)

# Runs a step; a failure ends the test with the step's name and everything it printed.
function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  string(STRIP "${out}" out)
  set(STEP_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

function(expect_pdf_with what pdf text)
  if(NOT EXISTS ${pdf})
    message(FATAL_ERROR "${what}: no PDF at ${pdf}")
  endif()
  step("pdftotext of ${what}" ${PDFTOTEXT} ${pdf} -)
  string(FIND "${STEP_OUTPUT}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${what}: the PDF lacks \"${text}\"; it holds:\n${STEP_OUTPUT}")
  endif()
endfunction()

function(expect_loaded_from_prefix what output)
  if(NOT output MATCHES "loaded ([^\n]*)")
    message(FATAL_ERROR "${what} did not say which library it loaded:\n${output}")
  endif()
  string(FIND "${CMAKE_MATCH_1}" "${prefix}/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${what} loaded ${CMAKE_MATCH_1}, not the library under ${prefix}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
step("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The package must stand on its own: nothing in it may point back into the build or source tree.
file(GLOB_RECURSE package_files ${prefix}/*.cmake ${prefix}/*.pc)
if(NOT package_files)
  message(FATAL_ERROR "no CMake package or pkg-config file under ${prefix}")
endif()
foreach(f ${package_files})
  file(READ ${f} content)
  foreach(tree ${BUILD_DIR} ${SOURCE_DIR})
    string(FIND "${content}" "${tree}" at)
    if(at GREATER_EQUAL 0)
      message(FATAL_ERROR "${f} names ${tree}")
    endif()
  endforeach()
endforeach()

step("converting the sample template" ${TEMPLATE_TOOL} ${TEMPLATE_TEXT} ${WORK_DIR}/sample.kxr)
set(expected "Wydruk z własnego hosta")

# 1. find_package(kxrb) with the prefix as the only hint.
step("configuring the host against the prefix" ${CMAKE_COMMAND}
  -S ${HOST_SOURCE} -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
  -DCMAKE_CXX_COMPILER=${CXX}
  -DCMAKE_CXX_COMPILER_LAUNCHER=${CXX_LAUNCHER}
  -DCMAKE_CXX_FLAGS=${HOST_FLAGS}
  -DCMAKE_EXE_LINKER_FLAGS=${HOST_FLAGS}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
step("building the host" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
step("the CMake-built host printing"
  ${WORK_DIR}/build/kxrb-sample-host ${WORK_DIR}/sample.kxr ${WORK_DIR}/cmake.pdf)
expect_loaded_from_prefix("the CMake-built host" "${STEP_OUTPUT}")
expect_pdf_with("the CMake-built host" ${WORK_DIR}/cmake.pdf "${expected}")

# 2. pkg-config, seeing only the installed kxrb.pc.
file(GLOB_RECURSE pc_file ${prefix}/*/kxrb.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
unset(ENV{PKG_CONFIG_PATH})
step("pkg-config --cflags kxrb" ${PKG_CONFIG} --cflags kxrb)
separate_arguments(cflags UNIX_COMMAND "${STEP_OUTPUT}")
step("pkg-config --libs kxrb" ${PKG_CONFIG} --libs kxrb)
separate_arguments(libs UNIX_COMMAND "${STEP_OUTPUT}")
step("pkg-config --variable=library kxrb" ${PKG_CONFIG} --variable=library kxrb)
set(library "${STEP_OUTPUT}")
if(NOT EXISTS "${library}")
  message(FATAL_ERROR "pkg-config names the library ${library}, which does not exist")
endif()
separate_arguments(host_flags UNIX_COMMAND "${HOST_FLAGS}")
step("compiling the host with pkg-config's flags" ${CXX_LAUNCHER} ${CXX} -std=c++20 ${host_flags}
  ${cflags} ${HOST_SOURCE}/main.cpp -o ${WORK_DIR}/pc-host ${libs})
step("the pkg-config-built host printing"
  ${WORK_DIR}/pc-host ${WORK_DIR}/sample.kxr ${WORK_DIR}/pkg-config.pdf ${library})
expect_loaded_from_prefix("the pkg-config-built host" "${STEP_OUTPUT}")
expect_pdf_with("the pkg-config-built host" ${WORK_DIR}/pkg-config.pdf "${expected}")
