# The functions a frame runs, and after them those the start runs, laid side by side at the
# head of the code of the programs that run the game.
#
# The caches and the page tables are cold at the start of each frame, and the frame's several
# hundred functions, scattered over some 9 MB of code, cost a miss for nearly every one of
# them; gathered, they fill about a quarter of a megabyte. The start's few thousand functions
# fill about another megabyte: scattered, each page fault of one maps the 64 KiB around it,
# and the start and the title kept some 7.5 MB of the code resident, gathered about 3 MB (the
# peak of the start and the title from 27 MiB to 22 MiB). cmake/frame-order.txt lists their
# symbols (tools/frame-order writes it); the link gets a script that puts each one's section
# (the code is compiled with -ffunction-sections) into an output section of its own before
# .text, in the list's order. Both linkers we use, the GNU one and LLVM's, read the same
# script, so the game's program and the benches get the same layout. A symbol the code no
# longer has matches nothing: a stale list costs speed and memory only.
option(SKELDON_FRAME_ORDER "Lay the functions a frame runs, and those the start runs, side by side in the programs" ON)
set(SKELDON_FRAME_ORDER_FILE ${PROJECT_SOURCE_DIR}/cmake/frame-order.txt CACHE FILEPATH
  "The symbols of the functions a frame runs, then those the start runs, each hottest first (tools/frame-order)")

function(skeldon_frame_order_script out)
  set(${out} "" PARENT_SCOPE)
  if(NOT SKELDON_FRAME_ORDER OR NOT EXISTS ${SKELDON_FRAME_ORDER_FILE})
    return()
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SKELDON_FRAME_ORDER_FILE})
  file(STRINGS ${SKELDON_FRAME_ORDER_FILE} lines)
  set(patterns "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    # A symbol's name only: anything else would be read as the script's own syntax.
    if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_.$]*$")
      message(FATAL_ERROR "${SKELDON_FRAME_ORDER_FILE}:${number}: not a symbol name: '${line}'")
    endif()
    string(APPEND patterns "    *(.text.${line})\n")
  endforeach()
  if(patterns STREQUAL "")
    return()
  endif()
  # The script's name carries its content's hash: a new list changes the link command, and
  # Ninja links every program again.
  string(MD5 hash "${patterns}")
  string(SUBSTRING ${hash} 0 12 hash)
  set(script ${PROJECT_BINARY_DIR}/frame-order-${hash}.ld)
  if(NOT EXISTS ${script})
    file(WRITE ${script} "SECTIONS\n{\n  .text.frame :\n  {\n${patterns}  }\n}\nINSERT BEFORE .text;\n")
  endif()
  set(${out} ${script} PARENT_SCOPE)
endfunction()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  skeldon_frame_order_script(SKELDON_FRAME_ORDER_SCRIPT)
endif()
if(SKELDON_FRAME_ORDER_SCRIPT)
  # Checked with the project's linker (the game's program links with the GNU one, which
  # reads such scripts in every version); a linker that cannot read it links without the order.
  set(linker "")
  if(SKELDON_HAVE_LLD)
    set(linker -fuse-ld=lld)
  endif()
  check_linker_flag(CXX "${linker};LINKER:-T,${SKELDON_FRAME_ORDER_SCRIPT}" SKELDON_HAVE_FRAME_ORDER)
endif()

# For the programs that run the game's frames: the game's, the benches, the autoplay driver.
# The test programs link without it: LLVM's linker takes a second or two longer with the
# script on each of those large links, for nothing a test measures.
function(skeldon_frame_order target)
  if(SKELDON_FRAME_ORDER_SCRIPT AND SKELDON_HAVE_FRAME_ORDER)
    target_link_options(${target} PRIVATE LINKER:-T,${SKELDON_FRAME_ORDER_SCRIPT})
  endif()
endfunction()
