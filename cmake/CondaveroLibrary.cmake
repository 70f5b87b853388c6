# lld links the large sanitized test programs in a fraction of the time of the default linker.
find_program(CONDAVERO_LLD ld.lld)
if(CONDAVERO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A library or test program compiles its sources in batches (a unity build): the Qt, gtest and standard headers are
# then read once per batch instead of once per file, which makes a clean build several times cheaper. A source whose
# file-local names clash with those of another source of its target is listed here and compiled on its own.
option(CONDAVERO_UNITY "Compile the sources of each library and test program in batches" ON)
# A batch of sixteen reads the headers and makes the templates and inline functions they share once where two batches
# of eight made them twice: on two cores the whole build is the sum of its batches, the longest of them far shorter.
set(CONDAVERO_UNITY_BATCH 16)
set(CONDAVERO_UNITY_SKIP
  engine/VornBase/clsStringSyllables.cpp
  engine/VornBase/clsXMLRead.cpp
  engine/VornFerrolo/formula/clsOperando.cpp
  engine/state/Gestione.cpp
  engine/rules/RegoleGestione.cpp
  engine/rules/RegoleEsercizio.cpp
  engine/rules/Apertura.cpp
  screen/app/shell/FabbricaStampe.cpp
  engine/state/ScelteRegistro.cpp
  engine/state/ScelteRegistrazioni.cpp
  engine/routines/Conti.cpp
  engine/routines/Movimenti.cpp
  engine/routines/PagamentiMovimenti.cpp
  engine/common/Progress.cpp
  screen/common/forms/Mdi.cpp
  engine/data/EngineSQLite.cpp
  engine/data/FieldUtilities.cpp
  engine/data/ScalarSelects.cpp
  engine/data/SchemaEdit.cpp
  engine/data/clsSmartDataSet.cpp
  engine/recalc/Letture.cpp
  engine/routines/Movimento.cpp
  engine/schema/Steps2018.cpp
  engine/schema/Steps2021.cpp
  engine/schema/Steps2023.cpp
  engine/schema/Steps2024.cpp
  tests/engine/VornBase/CollectionPointerVectorTest.cpp
  tests/engine/VornBase/JsonTest.cpp
  tests/engine/VornBase/StringEditTest.cpp
  tests/engine/VornBase/XmlWriterTest.cpp
  tests/engine/VornBase/package/PackageChecksTest.cpp
  tests/engine/VornBase/package/PackageWalkTest.cpp
  tests/engine/VornFerrolo/archive/ArchiveFilesTest.cpp
  tests/engine/VornFerrolo/formula/ParserTest.cpp
  tests/engine/VornFerrolo/values/RowTest.cpp
  tests/engine/VornFerrolo/values/TableRecordTest.cpp
  tests/engine/rules/RegoleTest.cpp
  tests/screen/app/shell/AvvioProgrammaTest.cpp
  tests/engine/schema/SchemaEditTest.cpp
  tests/screen/controls/ImageSizerTest.cpp
  tests/screen/dossiers/PortaleWebTest.cpp
  tests/screen/einvoice/StrumentiTest.cpp
  tests/screen/VornFerrolo/remote/RemoteSoakTest.cpp
  tests/engine/rules/RegoleMovimentiTest.cpp
  engine/VornFerrolo/values/clsTableInfo.cpp
  engine/data/IndexDefs.cpp
  engine/schema/Steps2016.cpp
  engine/recalc/VerificaArchivi.cpp
  engine/rules/RegoleMovimenti.cpp)

# Batches the given sources of a target, leaving out those in CONDAVERO_UNITY_SKIP and those with definitions of their
# own (a folder of this machine given to one source only). Each batch is a file of the build tree that includes its
# sources by their path below the source root, so that a build in another folder of the same machine compiles the
# same text and finds this build's objects in the compiler cache. The batches are made once the folder is read.
function(condavero_unity name batch_size)
  if(CONDAVERO_UNITY)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _condavero_unity [[${name}]] [[${batch_size}]] [[${ARGN}]])")
  endif()
endfunction()

function(_condavero_unity name batch_size sources)
  set(batched "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
    if(NOT path IN_LIST CONDAVERO_UNITY_SKIP AND NOT definitions)
      list(APPEND batched ${path})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count EQUAL 0)
    return()
  endif()
  # The sources are spread evenly over as few batches as the size allows: no batch of one or two left at the end.
  math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
  # The moc output of a target's headers joins its last batch instead of being a source of its own, which would read
  # the precompiled header again for a file that is often empty. It is named relative to the batch, so that the batch
  # reads the same in any build folder.
  get_target_property(automoc ${name} AUTOMOC)
  set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp)
  if(automoc)
    set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON GENERATED ON)
  endif()
  set(index 0)
  foreach(batch RANGE 1 ${batches})
    set(text "")
    math(EXPR end "${count} * ${batch} / ${batches}")
    while(index LESS end)
      list(GET batched ${index} path)
      string(APPEND text "#include \"${path}\"\n")
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${path} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR index "${index} + 1")
    endwhile()
    if(automoc AND batch EQUAL batches)
      string(APPEND text "#include \"../${name}_autogen/mocs_compilation.cpp\"\n")
    endif()
    math(EXPR number "${batch} - 1")
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity/unity_${number}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    target_sources(${name} PRIVATE ${file})
  endforeach()
endfunction()

# The sanitized Debug build compiles the program's own code (the libraries and the programs that do not link
# GoogleTest) at -Og and the test sources at -O0: the tests take a tenth to a third less processor time, the build
# costs as much as at -O0 (-O1 costs a third more), and the frame pointers of the sanitizer flags keep reports whole.
function(condavero_program_code name)
  if(CONDAVERO_SANITIZE)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-Og>)
  endif()
endfunction()

# The test sources leave out UBSan's pointer checks (null, alignment, dynamic type) and ASan's watch on variables
# past their scope: a null access still stops under ASan, and these checks cost the test sources two fifths of their
# compile. The program's own code keeps every check.
function(condavero_test_code name)
  if(CONDAVERO_SANITIZE)
    target_compile_options(${name} PRIVATE
      $<$<CONFIG:Debug>:-fno-sanitize=null,alignment,vptr> $<$<CONFIG:Debug>:-fno-sanitize-address-use-after-scope>)
  endif()
endfunction()

# One static library per folder: every .cpp directly in the folder is a source.
# The folder above the library's own is the include root, so code includes "engine/VornBase/clsString.h".
function(condavero_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  condavero_program_code(${name})
  condavero_unity(${name} ${CONDAVERO_UNITY_BATCH} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
endfunction()

# The fixtures that several test programs share are libraries of their own (tests/CMakeLists.txt), compiled once:
# the test program of their folder links them instead of compiling them again.
function(condavero_without_fixtures list)
  set(sources ${${list}})
  if(CONDAVERO_TEST_FIXTURES)
    list(REMOVE_ITEM sources ${CONDAVERO_TEST_FIXTURES})
  endif()
  set(${list} ${sources} PARENT_SCOPE)
endfunction()

# A home of the test program's own in the build tree: no test reads or writes the settings and folders of the user
# who runs it. A program's folder may name other folders after these; the last one named counts.
function(condavero_test_home out)
  set(home ${CMAKE_CURRENT_BINARY_DIR}/home)
  file(MAKE_DIRECTORY ${home})
  set(${out} "HOME=${home}" "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data" PARENT_SCOPE)
endfunction()

# One test program per library: every .cpp in the folder. CTest runs each program once as a whole, since starting
# a sanitized process per test case costs more than the cases themselves; a long program is split by the gtest
# filters given as SHARDS.
function(condavero_tests name)
  cmake_parse_arguments(ARG "" "" "LINKS;LABELS;SHARDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  condavero_without_fixtures(sources)
  add_executable(${name} ${sources})
  condavero_unity(${name} ${CONDAVERO_UNITY_BATCH} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main)
  if(NOT ARG_LABELS)
    set(ARG_LABELS fast)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  condavero_test_home(home)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${home}")
  if(ARG_SHARDS)
    condavero_test_shards(${name} ${ARG_SHARDS})
  endif()
endfunction()

# Splits the CTest entry of a test program so that ctest -j runs its long parts side by side: one entry for each
# gtest filter given (name-2, name-3...), and the program's own entry for every case those filters leave, so each
# case runs once. A filter may leave out, after '-', cases that an earlier filter takes. An entry takes whole test
# suites or one database's cases of a suite, as a suite may make its model archive once per process and database.
# Each entry gets the properties the folder gave the program, once the folder is read; a folder of the build tree
# named in the environment becomes one per entry, so that entries share no settings or files.
function(condavero_test_shards name)
  # A deferred call reads its arguments when it runs: the values are written into it now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _condavero_test_shards [[${name}]] [[${ARGN}]])")
endfunction()

function(_condavero_test_shards name filters)
  get_test_property(${name} ENVIRONMENT environment)
  get_test_property(${name} LABELS labels)
  get_test_property(${name} WORKING_DIRECTORY directory)
  if(NOT environment)
    set(environment "")
  endif()
  set(taken "")
  foreach(filter IN LISTS filters)
    string(REGEX REPLACE "-.*" "" positive "${filter}")
    list(APPEND taken ${positive})
  endforeach()
  list(JOIN taken ":" rest)
  set(index 1)
  foreach(filter IN ITEMS "-${rest}" ${filters})
    set(shard_environment "")
    foreach(entry IN LISTS environment)
      string(REPLACE "${CMAKE_CURRENT_BINARY_DIR}/" "${CMAKE_CURRENT_BINARY_DIR}/shard${index}/" shard_entry "${entry}")
      # A folder the program expects to find made is made for each entry.
      string(REGEX REPLACE "^[^=]*=" "" folder "${entry}")
      if(NOT shard_entry STREQUAL entry AND IS_DIRECTORY "${folder}")
        string(REGEX REPLACE "^[^=]*=" "" shard_folder "${shard_entry}")
        file(MAKE_DIRECTORY "${shard_folder}")
      endif()
      list(APPEND shard_environment "${shard_entry}")
    endforeach()
    list(APPEND shard_environment "GTEST_FILTER=${filter}")
    set(test ${name})
    if(index GREATER 1)
      set(test ${name}-${index})
      add_test(NAME ${test} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${directory})
    endif()
    set_tests_properties(${test} PROPERTIES LABELS "${labels}" ENVIRONMENT "${shard_environment}")
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
