// A fixed-function shader: every state command, inherited state and texture stages.
Shader "Test/FixedFunction" {
    Properties {
        _Color ("Main Color", Color) = (1, 0.5, 0.25, 1)
        [HideInInspector] [Gamma] _Shininess ("Shininess", Range(0.01, 1)) = 0.7
        _Offset ("Offset", Vector) = (1, 2, 3)
        _Cutoff ("Cutoff", Float) = 0.5
        _MainTex ("Base (RGB)", 2D) = "white" { TexGen SphereMap LightmapMode }
        _Cube ("Reflection", Cube) = "_Skybox" { TexGen CubeReflect Matrix [_Reflect] }
    }
    Category {
        Tags { "Queue" = "Transparent" RenderType = Opaque }
        ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        SubShader {
            LOD 200
            Cull Off
            Material {
                Diffuse [_Color]
                Ambient (0.2, 0.2, 0.2)
                Specular (1, 1, 1, 1)
                Emission [_Emission]
                Shininess [_Shininess]
            }
            Lighting On
            SeparateSpecular On
            Pass {
                Name "Base"
                Tags { "LightMode" = "Vertex" }
                ColorMask RGB
                AlphaTest Greater [_Cutoff]
                ZTest LEqual
                Offset -1, [_Units]
                BlendOp RevSub, Max
                ColorMaterial AmbientAndDiffuse
                Fog { Mode Exp2 Density 0.1 Color (1, 1, 1, 1) Range 1, 100 }
                Stencil {
                    Ref 1 ReadMask 255 WriteMask [_Mask]
                    Comp Always Pass Replace Fail Keep ZFail DecrWrap
                    CompFront Equal PassFront IncrSat CompBack NotEqual ZFailBack Invert
                }
                BindChannels {
                    Bind "vertex", vertex
                    Bind "normal", normal
                    Bind "texcoord", texcoord0
                    Bind "color", color
                }
                SetTexture [_MainTex] {
                    ConstantColor (1, 1, 1, 0.5)
                    Matrix [_MainMatrix]
                    combine texture * primary double, texture alpha * constant
                }
                SetTexture [_Cube] { combine previous lerp(texture) constant }
                SetTexture [_Detail] { combine one - texture * previous + primary quad }
                SetTexture [_Last]
            }
            GrabPass { Name "grab" "_GrabTexture" Tags { "Queue" = "Overlay" } }
            UsePass "Test/Other/SHADOWCASTER"
        }
    }
    Fallback "Diffuse", 1
    Dependency "BaseShader" = "Test/Base"
    CustomEditor "TestEditor"
}
