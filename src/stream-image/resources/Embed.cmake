# cmake -DINPUT=<file> -DOUTPUT=<cpp> -DSYMBOL=<name> -P Embed.cmake
# Writes <name> (the file's bytes) and <name>_len (their count) as C-linkage data.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR length "${digits} / 2")
# Sixteen bytes to a line keep the generated source readable.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include \"quillet/Resources.h\"

extern \"C\" {
const unsigned char ${SYMBOL}[] = {
${bytes}};
const std::uint32_t ${SYMBOL}_len = ${length};
}
")
