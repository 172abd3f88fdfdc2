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
  endif()
endfunction()

# Every *.cpp directly in DIR becomes one program target (library code excluded).
function(kavrel_glob_sources out dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
