Shader "Sample/Unlit Texture" {
Properties {
 _MainTex ("Texture", 2D) = "white" {}
}
SubShader {
 Tags { "RenderType"="Opaque" }
 Pass {
  Cull Off
  Fog { Mode Off }
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 uv;
void main ()
{
  uv = _glesMultiTexCoord0.xy;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 uv;
void main ()
{
  gl_FragData[0] = texture2D (_MainTex, uv);
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out mediump vec2 uv;
void main ()
{
  uv = _glesMultiTexCoord0.xy;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in mediump vec2 uv;
out mediump vec4 _glesFragColor;
void main ()
{
  _glesFragColor = texture (_MainTex, uv);
}
#endif
" }
  }
 }
}
}
