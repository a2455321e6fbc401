// The window's 3D pass, drawn at a fraction of the window's size, scaled up over the whole window: one
// triangle that covers the screen, filtered linearly.

#ifdef VERTEX_STAGE
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_STAGE
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_image;
void main() { frag_color = texture(u_image, v_uv); }
#endif
