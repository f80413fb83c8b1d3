Shader "Toolkit/DepthWrite" {
Properties {
 _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
}
SubShader {
 Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
 Pass {
  Cull Off
  Lighting Off
  ZWrite On
  ColorMask 0
  Fog { Mode Off }
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
void main ()
{
  gl_FragData[0] = vec4 (0.0);
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragColor;
void main ()
{
  _glesFragColor = vec4 (0.0);
}
#endif
" }
  }
 }
}
}
