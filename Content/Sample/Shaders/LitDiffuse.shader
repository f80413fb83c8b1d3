Shader "Sample/Lit Diffuse" {
Properties {
 _Color ("Color", Color) = (1,1,1,1)
}
SubShader {
 Tags { "RenderType"="Opaque" }
 Pass {
  Tags { "LightMode"="ForwardBase" }
  Program "vp" {
   SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp vec4 _Color;
varying lowp vec4 color;
void main ()
{
  highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  lowp float diffuse = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
  color = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb + _LightColor0.rgb * diffuse), 1.0);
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
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform lowp vec4 _Color;
out lowp vec4 color;
void main ()
{
  highp vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
  lowp float diffuse = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
  color = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb + _LightColor0.rgb * diffuse), 1.0);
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
