# Per-target compile settings shared by every target of the project.

function(kavrel_target_flags target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wcast-align)
    if(KAVREL_STRICT)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(KAVREL_SANITIZE)
      target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                               -fno-sanitize-recover=undefined
                                               -fno-omit-frame-pointer)
      target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(KAVREL_SANITIZE_THREAD)
      target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
      target_link_options(${target} PRIVATE -fsanitize=thread)
    endif()
  endif()
endfunction()

# Every *.cpp directly in DIR becomes one program target (library code excluded).
function(kavrel_glob_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# One layer of the program: the static library kavrel_<name> of every *.cpp directly in
# the calling folder except those named after EXCLUDE, linking the layers named after
# LINKS, which must all lie below it (scripts/check-layers holds the same arrows).
function(kavrel_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "LINKS;EXCLUDE")
  kavrel_glob_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(excluded ${layer_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(kavrel_${name} STATIC ${sources})
  target_include_directories(kavrel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kavrel_${name} PUBLIC ${layer_LINKS})
  kavrel_target_flags(kavrel_${name})
endfunction()
