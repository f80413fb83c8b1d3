Shader "Town/Ground" {
Properties {
 _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
}
SubShader {
 Tags { "Queue"="Transparent" "IgnoreProjector"="True" "RenderType"="Transparent" }
 Pass {
  Cull Off
  Lighting Off
  ZWrite Off
  Fog { Mode Off }
  Blend SrcAlpha OneMinusSrcAlpha
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying lowp vec4 tint;
varying highp vec2 uv;
void main ()
{
  tint = _glesColor;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 tint;
varying highp vec2 uv;
void main ()
{
  gl_FragData[0] = tint * texture2D (_MainTex, uv);
}
#endif
" }
   SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
out lowp vec4 tint;
out highp vec2 uv;
void main ()
{
  tint = _glesColor;
  uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 tint;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
void main ()
{
  _glesFragColor = tint * texture (_MainTex, uv);
}
#endif
" }
  }
 }
}
}
