Shader "Test/Compiled" {
Properties {
 _MainTex ("Base", 2D) = "white" {}
 _Tint ("Tint", Color) = (1,1,1,1)
}
SubShader {
 Tags { "QUEUE"="Geometry" "RenderType"="Opaque" }
 Pass {
  Name "FORWARD"
  Tags { "LightMode"="ForwardBase" }
  GpuProgramID 7
Program "vp" {
SubProgram "gles " {
Keywords { "DIRECTIONAL" "LIGHTMAP_ON" }
Bind "vertex" Vertex
Bind "texcoord" TexCoord0
Matrix 0 [glstate_matrix_mvp]
Vector 4 [_MainTex_ST]
ConstBuffer "UnityPerDraw" 352
Vector 0 [_Tint]
Matrix 4 [_Object2World] 3
BindCB "UnityPerDraw" 0
"!!GLES
#ifdef VERTEX
void main() { gl_Position = vec4(0.0); }
#endif
"
}
SubProgram "d3d9 " {
Vector 0 [_Skipped]
"vs_2_0"
}
}
Program "fp" {
SubProgram "gles " {
Keywords { "DIRECTIONAL" }
ScalarInt 0 [_Count]
VectorBool 1 [_Flags] 3
SetBuffer 0 [_Buffer]
SetTexture 0 [_MainTex] 2D 0
SetTexture [_Second] 2D
"!!GLES"
}
SubProgram {
"any platform"
}
}
 }
}
Fallback Off
}
