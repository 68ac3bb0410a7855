# Binary assets are linked straight into the executable: an assembler stub
# pulls the file in with .incbin and a generated header exposes it as a span,
# so the program runs from any folder without a data directory.
#
#   brinewolf_embed(<target> <symbol> <file>)
#   #include "embedded/<symbol>.h"   ->   std::span<const std::uint8_t> embedded::<symbol>()
function(brinewolf_embed target symbol file)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  set(asm "${dir}/${symbol}.S")
  file(WRITE "${asm}.in"
    "    .section .rodata\n"
    "    .balign 16\n"
    "    .global brinewolf_${symbol}_begin\n"
    "brinewolf_${symbol}_begin:\n"
    "    .incbin \"${file}\"\n"
    "    .global brinewolf_${symbol}_end\n"
    "brinewolf_${symbol}_end:\n"
    "    .byte 0\n"
    "    .section .note.GNU-stack,\"\",@progbits\n")
  configure_file("${asm}.in" "${asm}" COPYONLY)
  file(WRITE "${dir}/${symbol}.h.in"
    "#pragma once\n"
    "#include <cstdint>\n"
    "#include <span>\n"
    "extern \"C\" const std::uint8_t brinewolf_${symbol}_begin[];\n"
    "extern \"C\" const std::uint8_t brinewolf_${symbol}_end[];\n"
    "namespace embedded {\n"
    "inline std::span<const std::uint8_t> ${symbol}() {\n"
    "  return {brinewolf_${symbol}_begin, brinewolf_${symbol}_end};\n"
    "}\n"
    "}  // namespace embedded\n")
  configure_file("${dir}/${symbol}.h.in" "${dir}/${symbol}.h" COPYONLY)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${file}")
  target_sources(${target} PRIVATE "${asm}")
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
