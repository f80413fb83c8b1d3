Shader "Toolkit/Widgets (AlphaClip)" {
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
varying mediump vec2 uv;
varying mediump vec2 clip;
void main ()
{
  tint = _glesColor;
  uv = _glesMultiTexCoord0.xy;
  clip = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 tint;
varying mediump vec2 uv;
varying mediump vec2 clip;
void main ()
{
  lowp float inside = (1.0 - step (1.0, abs (clip.x))) * (1.0 - step (1.0, abs (clip.y)));
  lowp vec4 colour = tint * texture2D (_MainTex, uv);
  colour.a *= inside;
  gl_FragData[0] = colour;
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
out mediump vec2 uv;
out mediump vec2 clip;
void main ()
{
  tint = _glesColor;
  uv = _glesMultiTexCoord0.xy;
  clip = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 tint;
in mediump vec2 uv;
in mediump vec2 clip;
out mediump vec4 _glesFragColor;
void main ()
{
  lowp float inside = (1.0 - step (1.0, abs (clip.x))) * (1.0 - step (1.0, abs (clip.y)));
  lowp vec4 colour = tint * texture (_MainTex, uv);
  colour.a *= inside;
  _glesFragColor = colour;
}
#endif
" }
  }
 }
}
}
