# Collects the module's sources from the subsystem folders and builds the
# targets once all folders have been read.

define_property(GLOBAL PROPERTY NORTW_PLAIN BRIEF_DOCS "plain logic" FULL_DOCS "plain logic")
define_property(GLOBAL PROPERTY NORTW_WIN BRIEF_DOCS "win32 code" FULL_DOCS "win32 code")
define_property(GLOBAL PROPERTY NORTW_RC BRIEF_DOCS "resources" FULL_DOCS "resources")

function(_nortw_append prop)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ${prop} ${abs})
  endforeach()
endfunction()

function(nortw_plain)
  _nortw_append(NORTW_PLAIN ${ARGN})
endfunction()
function(nortw_win)
  _nortw_append(NORTW_WIN ${ARGN})
endfunction()
function(nortw_rc)
  _nortw_append(NORTW_RC ${ARGN})
endfunction()

set(NORTW_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# The test command turns this on, so a new warning fails the build there.
option(NORTW_WERROR "treat warnings of the project's own code as errors" OFF)
if(NORTW_WERROR)
  list(APPEND NORTW_WARNINGS -Werror)
endif()

if(WIN32)
  # UNICODE stays off: the names that cross the boundary are ANSI, as the
  # host's string type is; every text shown goes through the W functions,
  # called by name.
  add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800
                          WIN32_LEAN_AND_MEAN NOMINMAX STRICT)
  # Everything of the C++ runtime is linked in statically, so a data source
  # ships one file and test programs need no DLLs beside them.
  set(NORTW_STATIC_LINK -static -static-libgcc -static-libstdc++)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
  # SSE2 arithmetic in 53-bit doubles, as MSVC builds for x86: x87's 80-bit
  # intermediates can move a truncated pixel coordinate by one.
  add_compile_options(-msse2 -mfpmath=sse)
  set(NORTW_SYSTEM_LIBS user32 gdi32 comctl32 comdlg32 advapi32 shell32 ole32 oleaut32 uuid)
else()
  set(NORTW_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()

function(nortw_finish_module)
  get_property(plain GLOBAL PROPERTY NORTW_PLAIN)
  get_property(win GLOBAL PROPERTY NORTW_WIN)
  get_property(rc GLOBAL PROPERTY NORTW_RC)

  if(NOT WIN32)
    add_library(nortw_plain STATIC ${plain})
    target_include_directories(nortw_plain PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include)
    target_compile_options(nortw_plain PRIVATE ${NORTW_WARNINGS})
    # Sanitized and plain variants: the unit tests run with sanitizers, the
    # benchmarks measure the code as it ships.
    target_compile_options(nortw_plain PUBLIC ${NORTW_SANITIZE})
    target_link_options(nortw_plain PUBLIC ${NORTW_SANITIZE})
    add_library(nortw_plain_bench STATIC ${plain})
    target_include_directories(nortw_plain_bench PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include)
    target_compile_options(nortw_plain_bench PRIVATE -O2 ${NORTW_WARNINGS})
    return()
  endif()

  # The module's code as a static library: NorTwUI.dll is this plus its entry
  # point and exports, and Wine tests of inner classes link it directly.
  list(FILTER win EXCLUDE REGEX "/host/dll_main\\.cpp$")
  add_library(nortw_core STATIC ${plain} ${win})
  target_include_directories(nortw_core PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/include)
  target_compile_options(nortw_core PRIVATE ${NORTW_WARNINGS})
  target_compile_definitions(nortw_core PRIVATE NORTW_BUILDING_MODULE)
  target_link_libraries(nortw_core PUBLIC ${NORTW_SYSTEM_LIBS})

  # Resources as an object library, linked into the DLL and into test programs
  # that create the module's dialogs from their own image.
  add_library(nortw_res OBJECT ${rc})
  # windres does not report the files a script includes: name them, so that a
  # changed fragment, id header or bitmap rebuilds the resources.
  file(GLOB rc_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/*.rc
       ${CMAKE_SOURCE_DIR}/src/resources/*.h ${CMAKE_SOURCE_DIR}/src/resources/bitmaps/*)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${rc_inputs}")
  target_include_directories(nortw_res PRIVATE ${CMAKE_SOURCE_DIR}/src)

  add_library(NorTwUI SHARED ${CMAKE_SOURCE_DIR}/src/host/dll_main.cpp
              ${CMAKE_SOURCE_DIR}/include/NorTwUI.def $<TARGET_OBJECTS:nortw_res>)
  set_target_properties(NorTwUI PROPERTIES PREFIX "" OUTPUT_NAME NorTwUI IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
  target_compile_options(NorTwUI PRIVATE ${NORTW_WARNINGS})
  target_compile_definitions(NorTwUI PRIVATE NORTW_BUILDING_MODULE)
  target_link_libraries(NorTwUI PRIVATE nortw_core)
  target_link_options(NorTwUI PRIVATE ${NORTW_STATIC_LINK} -Wl,--enable-stdcall-fixup -Wl,--kill-at)
endfunction()
