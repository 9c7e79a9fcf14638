#pragma once
// Which wheels of an AI car get motor torque.
enum class Vant_DriveType { RearWheelDrive = 0, FrontWheelDrive = 1, AllWheelDrive = 2 };
