# Writes OUTPUT: a C++ file holding one GLSL file as the string constant vostrel::shader_source::NAME, so
# that the program needs no shader file at run time (tests and the web build included).
# Arguments: -DOUTPUT=path -DNAME=IDENTIFIER -DSOURCE=path
file(READ "${SOURCE}" body)
set(text "// Generated from ${SOURCE} by embed_shader.cmake; edit the .glsl file instead.\n")
string(APPEND text "namespace vostrel::shader_source {\n\nextern const char* const ${NAME};\n")
string(APPEND text "const char* const ${NAME} = R\"vostrel_glsl(${body})vostrel_glsl\";\n\n")
string(APPEND text "}  // namespace vostrel::shader_source\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
