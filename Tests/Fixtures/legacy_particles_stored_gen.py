#!/usr/bin/python3
"""The stored forms of the legacy particle components, laid out field by field without the
engine's writer: `legacy_particles_stored_gen.py CLASS` prints one line of hex for CLASS, one of
ParticleAnimator, WorldParticleCollider, EllipsoidParticleEmitter, MeshParticleEmitter or
ParticleRenderer.

Binary transfer: little-endian, natural widths, alignment to 4 counted from the start of the
object. Outside a serialized file an object reference is two ints, (0, 0) for none. A colour of
bytes is stored as its four bytes r, g, b, a.

Every value is off its default and kept by the reader's repairs, so reading and writing the bytes
back gives them unchanged; the test that reads them checks the values written here.
"""

import struct
import sys


class Writer:
    def __init__(self):
        self.out = bytearray()

    def raw(self, fmt, *values):
        self.out += struct.pack("<" + fmt, *values)

    def f32(self, v):
        self.raw("f", v)

    def u32(self, v):
        self.raw("I", v)

    def i32(self, v):
        self.raw("i", v)

    def vector(self, x, y, z):
        self.raw("3f", x, y, z)

    def boolean(self, v):
        self.raw("B", 1 if v else 0)

    def color(self, r, g, b, a):
        self.raw("4B", r, g, b, a)

    def align(self):
        while len(self.out) % 4:
            self.out.append(0)

    def reference(self):
        self.raw("2i", 0, 0)


def animator():
    w = Writer()
    w.reference()                       # m_GameObject
    w.boolean(False)                    # Does Animate Color?
    w.align()
    colors = [(10, 20, 30, 40), (50, 60, 70, 80), (90, 100, 110, 120), (130, 140, 150, 160), (170, 180, 190, 200)]
    for c in colors:                    # colorAnimation[0] .. [4]
        w.color(*c)
    w.vector(0.0, 1.0, 0.0)             # worldRotationAxis
    w.vector(0.0, 0.0, 2.0)             # localRotationAxis
    w.f32(-0.25)                        # sizeGrow
    w.vector(1.0, 2.0, 3.0)             # rndForce
    w.vector(0.0, -9.5, 0.0)            # force
    w.f32(0.75)                         # damping
    w.boolean(True)                     # stopSimulation
    w.boolean(True)                     # autodestruct
    return w.out


def collider():
    w = Writer()
    w.reference()                       # m_GameObject
    w.f32(0.5)                          # m_BounceFactor
    w.f32(0.125)                        # m_CollisionEnergyLoss
    w.u32(0x00000F0F)                   # m_CollidesWith
    w.boolean(True)                     # m_SendCollisionMessage
    w.align()
    w.f32(0.25)                         # m_MinKillVelocity
    return w.out


def emitter(w):
    w.reference()                       # m_GameObject
    w.boolean(False)                    # m_Enabled
    w.boolean(False)                    # m_Emit
    w.align()
    w.f32(0.2)                          # minSize
    w.f32(0.4)                          # maxSize
    w.f32(1.5)                          # minEnergy
    w.f32(2.5)                          # maxEnergy
    w.f32(10.0)                         # minEmission
    w.f32(20.0)                         # maxEmission
    w.vector(0.0, 1.0, 0.0)             # worldVelocity
    w.vector(0.0, 0.0, 2.0)             # localVelocity
    w.vector(0.5, 0.5, 0.5)             # rndVelocity
    w.f32(0.125)                        # emitterVelocityScale
    w.vector(1.0, 0.0, 0.0)             # tangentVelocity
    w.f32(30.0)                         # angularVelocity
    w.f32(15.0)                         # rndAngularVelocity
    w.boolean(True)                     # rndRotation
    w.boolean(True)                     # Simulate in Worldspace?
    w.boolean(True)                     # m_OneShot


def ellipsoid():
    w = Writer()
    emitter(w)
    w.align()
    w.vector(2.0, 3.0, 4.0)             # m_Ellipsoid
    w.f32(0.5)                          # m_MinEmitterRange
    return w.out


def mesh():
    w = Writer()
    emitter(w)
    w.boolean(True)                     # m_InterpolateTriangles
    w.boolean(True)                     # m_Systematic
    w.align()
    w.f32(-1.0)                         # m_MinNormalVelocity
    w.f32(3.0)                          # m_MaxNormalVelocity
    w.reference()                       # m_Mesh
    return w.out


def renderer():
    w = Writer()
    w.reference()                       # m_GameObject
    w.boolean(False)                    # m_Enabled
    w.boolean(False)                    # m_CastShadows
    w.boolean(False)                    # m_ReceiveShadows
    w.raw("B", 3)                       # m_LightmapIndex
    w.raw("4f", 0.5, 0.25, 0.125, 0.0625)  # m_LightmapTilingOffset
    w.u32(1)                            # m_Materials: one empty reference
    w.reference()
    w.u32(1)                            # m_SubsetIndices
    w.u32(0)
    w.reference()                       # m_StaticBatchRoot
    w.boolean(True)                     # m_UseLightProbes
    w.align()
    w.reference()                       # m_LightProbeAnchor
    w.align()
    w.u32(0)                            # m_SortingLayerID: the default layer
    w.raw("h", 7)                       # m_SortingOrder
    w.align()
    w.f32(0.5)                          # m_CameraVelocityScale
    w.i32(3)                            # m_StretchParticles: stretched
    w.f32(4.0)                          # m_LengthScale
    w.f32(0.75)                         # m_VelocityScale
    w.f32(0.125)                        # m_MaxParticleSize
    w.i32(2)                            # UV Animation: x Tile
    w.i32(3)                            # y Tile
    w.f32(1.5)                          # cycles
    return w.out


BUILDERS = {
    "ParticleAnimator": animator,
    "WorldParticleCollider": collider,
    "EllipsoidParticleEmitter": ellipsoid,
    "MeshParticleEmitter": mesh,
    "ParticleRenderer": renderer,
}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in BUILDERS:
        sys.stderr.write("usage: legacy_particles_stored_gen.py " + "|".join(sorted(BUILDERS)) + "\n")
        sys.exit(2)
    sys.stdout.write(bytes(BUILDERS[sys.argv[1]]()).hex() + "\n")
