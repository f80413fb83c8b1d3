"""Writes the names and CRC-32 hashes of the 134 muscle-curve slots and of the 103 well-known
value names, typed here from their tables and hashed with zlib, apart from the engine's own
tables. Output: <out>/manifest.json with "slots" and "name_ids", each a list of [name, hash].
"""

import argparse
import json
import os
import zlib

BODY_MUSCLES = [
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up",
    "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
    "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out",
]
FINGERS = ["Thumb", "Index", "Middle", "Ring", "Little"]
FINGER_VALUES = ["1 Stretched", "Spread", "2 Stretched", "3 Stretched"]
AXES = ["T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"]

NAME_IDS = (
    "T Q S A B C D E X Y Z W Result Min Max Value MinMin MinMax MaxMin MaxMax In Out RangeA RangeB RangeC RangeD "
    "RangeE WeightA WeightB WeightC WeightD WeightE OutA OutB OutC OutD OutE Num Den Rem DampTime DeltaTime "
    "PreviousValue GravityWeight SrcRefX DstRefX SrcPivotX DstPivotX RefWeight PivotWeight XI XO Condition StateTime "
    "StateSpeed StateExitTime DoTransition NextStateStartTime TransitionDuration TransitionOffset TransitionStartTime "
    "StateMachineWeight TransitionTime BlendWeight StateWeight StabilizeFeet RootX LeftFoot.WeightT LeftFoot.WeightR "
    "RightFoot.WeightT RightFoot.WeightR ComputeSource LookAt LeftFootX RightFootX LeftFootSpeedT LeftFootSpeedQ "
    "RightFootSpeedT RightFootSpeedQ LeftFootStableT LeftFootStableQ RightFootStableT RightFootStableQ RootSpeedT "
    "RootSpeedQ RootStableT RootStableQ LeftFootProjX RightFootProjX PlantFeet LeftFootSafeX RightFootSafeX PositionX "
    "PositionY PositionZ QuaternionX QuaternionY QuaternionZ QuaternionW ScaleX ScaleY ScaleZ DynamicCurve"
).split()


def slot_names():
    names = [part + axis for part in ("Motion", "Root") for axis in AXES]
    names += [bone + axis for bone in ("LeftFoot", "RightFoot", "LeftHand", "RightHand") for axis in AXES]
    names += BODY_MUSCLES
    names += [side + finger + "." + value for side in ("LeftHand.", "RightHand.") for finger in FINGERS for value in FINGER_VALUES]
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()
    slots = slot_names()
    assert len(slots) == 134 and len(NAME_IDS) == 103
    os.makedirs(arguments.out, exist_ok=True)
    manifest = {
        "slots": [[name, zlib.crc32(name.encode("ascii"))] for name in slots],
        "name_ids": [[name, zlib.crc32(name.encode("ascii"))] for name in NAME_IDS],
    }
    with open(os.path.join(arguments.out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)


if __name__ == "__main__":
    main()
