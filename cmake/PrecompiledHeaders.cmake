# Qt's and the standard library's headers take most of the time of compiling
# one of our files; a precompiled header per target parses them once.
# vantora_precompile_headers(DIR) gives every C++ target of three files or
# more defined in DIR and below one (a header compiled for one or two files
# costs more than it saves): the test programs cmake/precompiled_tests.h,
# the rest cmake/precompiled.h. Off with -DVANTORA_PRECOMPILED_HEADERS=OFF, which
# every file must also build with.
option(VANTORA_PRECOMPILED_HEADERS "Precompile the common headers of each target" ON)

function(vantora_precompile_headers dir)
    if(NOT VANTORA_PRECOMPILED_HEADERS)
        return()
    endif()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        vantora_precompile_headers(${subdir})
    endforeach()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(imported ${target} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(count LESS 3)
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(links AND "vantora_test_main" IN_LIST links)
            set(header ${PROJECT_SOURCE_DIR}/cmake/precompiled_tests.h)
        else()
            set(header ${PROJECT_SOURCE_DIR}/cmake/precompiled.h)
        endif()
        target_precompile_headers(${target} PRIVATE ${header})
    endforeach()
endfunction()
