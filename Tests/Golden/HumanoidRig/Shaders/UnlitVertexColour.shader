Shader "Tests/Unlit Vertex Colour" {
SubShader {
 Tags { "RenderType"="Opaque" }
 Pass {
  Fog { Mode Off }
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 color;
void main ()
{
  color = _glesColor;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
varying lowp vec4 color;
void main ()
{
  gl_FragData[0] = color;
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 color;
void main ()
{
  color = _glesColor;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
in lowp vec4 color;
out mediump vec4 _glesFragColor;
void main ()
{
  _glesFragColor = color;
}
#endif
" }
  }
 }
}
}
