Shader "Toolkit/Widgets (SoftClip)" {
Properties {
 _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
 _ClipSharpness ("Clip sharpness", Vector) = (20, 20, 0, 0)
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
uniform mediump vec4 _ClipSharpness;
varying lowp vec4 tint;
varying mediump vec2 uv;
varying mediump vec2 clip;
void main ()
{
  mediump vec2 edge = (vec2 (1.0) - abs (clip)) * _ClipSharpness.xy;
  lowp vec4 colour = tint * texture2D (_MainTex, uv);
  colour.a *= clamp (min (edge.x, edge.y), 0.0, 1.0);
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
uniform mediump vec4 _ClipSharpness;
in lowp vec4 tint;
in mediump vec2 uv;
in mediump vec2 clip;
out mediump vec4 _glesFragColor;
void main ()
{
  mediump vec2 edge = (vec2 (1.0) - abs (clip)) * _ClipSharpness.xy;
  lowp vec4 colour = tint * texture (_MainTex, uv);
  colour.a *= clamp (min (edge.x, edge.y), 0.0, 1.0);
  _glesFragColor = colour;
}
#endif
" }
  }
 }
}
}
