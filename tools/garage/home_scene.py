#!/usr/bin/env python3
"""Writes content/scenes/Home.json: the lobby's menus and the garage around a copy of the player's
bus (its visible parts, read from content/templates/Bus.json) standing on a turntable.

Run from the repository root after changing the bus template or the lobby's layout:
    python3 tools/garage/home_scene.py
"""
import json
import math
import re
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")

objects = []

PANEL = "#1b2633"
PANEL2 = "#243447"
BUTTON = "#1f6fb2"
BUTTON_DARK = "#3a4756"
ACCENT = "#ffd24a"
WHITE = "#ffffff"
GREEN = "#2e9d57"
RED = "#c0392b"


def obj(oid, name, parent=None, components=None, active=True, **extra):
    o = {"id": oid, "name": name}
    if not active:
        o["active"] = False
    if parent:
        o["parent"] = "#" + parent
    o.update(extra)
    o["components"] = components or []
    objects.append(o)
    return oid


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    return {"type": "RectTransform", "fields": f}


def stretch():
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}}


def image(color, sprite=None, raycast=True, preserve=False):
    f = {"color": color}
    if sprite:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    if preserve:
        f["preserveAspect"] = True
    return {"type": "Image", "fields": f}


def text(t, size=22, color=WHITE, align="MiddleCenter", bold=False, rich=True):
    f = {"text": t, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        f["fontStyle"] = "Bold"
    if not rich:
        f["richText"] = False
    return {"type": "Text", "fields": f}


def call(target, op, arg=None):
    c = {"target": target, "operation": op}
    if arg is not None:
        c["argument"] = arg
    return c


def label(oid, parent, t, anchor, pos, size, fsize=22, color=WHITE, align="MiddleCenter", bold=False, active=True):
    return obj(oid, oid, parent, [rect(anchor, pos, size), text(t, fsize, color, align, bold)], active=active)


def button(oid, parent, caption, anchor, pos, size, calls, color=BUTTON, fsize=22, active=True, sprite=None,
           name=None):
    obj(oid, name or oid, parent, [rect(anchor, pos, size), image(color, sprite),
                           {"type": "Button", "fields": {"targetGraphic": "#%s:Image" % oid, "onClick": calls}}],
        active=active)
    if caption is not None:
        obj(oid + "Caption", "Caption", oid, [stretch(), text(caption, fsize, WHITE, "MiddleCenter", True)])
    return oid


def toggle(oid, parent, caption, anchor, pos, size, on_change, group=None, is_on=False):
    fields = {"targetGraphic": "#%s:Image" % oid, "graphic": "#%sCheck:Image" % oid, "onValueChanged": on_change,
              "isOn": is_on}
    if group:
        fields["group"] = "#%s:ToggleGroup" % group
    obj(oid, oid, parent, [rect(anchor, pos, size), image(BUTTON_DARK), {"type": "Toggle", "fields": fields}])
    obj(oid + "Check", "Check", oid, [rect((0, 0.5), (8, 0), (size[1] - 16, size[1] - 16), (0, 0.5)),
                                      image(ACCENT, raycast=False)])
    obj(oid + "Caption", "Caption", oid, [rect((0, 0), (size[1], 0), (-size[1] - 4, 0), (0, 0), (1, 1)),
                                          text(caption, 20, WHITE, "MiddleLeft")])
    return oid


def focus(default=None, back=None, modal=True):
    f = {"modal": modal}
    if default:
        f["defaultButton"] = "#" + default
    if back:
        f["backButton"] = "#" + back
    return {"type": "FocusScope", "fields": f}


def panel(oid, parent, anchor, pos, size, title=None, color=PANEL, active=False, closer=None, default=None):
    # Each panel takes the keyboard and the gamepad while it is shown: Tab or the arrows step
    # through its widgets, Enter presses, Esc (the pad's back button) closes it.
    obj(oid, oid, parent, [rect(anchor, pos, size), image(color),
                           focus(default, oid + "Close" if closer else None)], active=active)
    if title:
        label(oid + "Title", oid, title, (0.5, 1), (0, -28), (size[0] - 40, 44), 28, ACCENT, bold=True)
    if closer:
        button(oid + "Close", oid, "X", (1, 1), (-28, -28), (44, 44), closer, RED, 22)
    return oid


LOBBY = "#lobby:Vant_LobbyManager"
GARAGE = "#garage:Vant_LobbyBusManager"
NAV = "#canvas:Vant_SceneNavigation"

# ---- The garage room, the turntable and the bus ------------------------------------------------


def look_rotation(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


CENTER = [0, 1.7, 0.3]
EYE = [13.5, 5.2, 14.5]
# The camera looks a little to the left of the bus, so the bus stands right of the menus' panels;
# circling keeps that offset.
VIEW = look_rotation(EYE, CENTER)
VIEW[1] = round(VIEW[1] - 11, 3)
obj("camera", "Main Camera", None, [
    {"type": "Camera", "fields": {"clearFlags": "SolidColor", "backgroundColor": "#1c2733", "farClipPlane": 300}},
    {"type": "AudioListener"},
    {"type": "Vant_LobbyCameraManager", "fields": {"rotationCenter": "#center:Transform", "sensitivity": 1.5,
                                                    "circleSpeed": 8, "circleDelay": 3}}],
    tag="MainCamera", position=EYE, rotation=VIEW)
obj("center", "Rotation Centre", None, [], position=CENTER)
obj("sun", "Garage Light", None, [{"type": "Light", "fields": {"type": "Directional", "color": "#fff3e0",
                                                               "intensity": 1.15}}], rotation=[55, -30, 0])
obj("fill", "Fill Light", None, [{"type": "Light", "fields": {"type": "Directional", "color": "#9fb8ff",
                                                              "intensity": 0.35}}], rotation=[20, 150, 0])
obj("floor", "Garage Floor", None, [{"type": "MeshFilter", "fields": {"mesh": "Plane"}},
                                    {"type": "MeshRenderer", "fields": {"materials": [
                                        {"name": "GarageFloor", "color": "#3b4048"}]}}],
    scale=[6, 1, 6])
obj("turntable", "Turntable", None, [{"type": "MeshFilter", "fields": {"mesh": "Cylinder"}},
                                     {"type": "MeshRenderer", "fields": {"materials": [
                                         {"name": "Turntable", "color": "#5c6470"}]}}],
    position=[0, 0.05, 0.3], scale=[14, 0.05, 14])
obj("turntableRing", "Turntable Ring", None, [{"type": "MeshFilter", "fields": {"mesh": "Cylinder"}},
                                              {"type": "MeshRenderer", "fields": {"materials": [
                                                  {"name": "TurntableRing", "color": "#ffd24a",
                                                   "emissionColor": "#403000"}]}}],
    position=[0, 0.03, 0.3], scale=[14.6, 0.04, 14.6])
# The walls stand beyond the camera's circle (about 20 m round the bus): a camera behind a wall
# would show nothing but the wall.
for i, (pos, scl) in enumerate([([0, 5, -25], [50, 10, 0.5]), ([-25, 5, 0], [0.5, 10, 50]),
                                ([25, 5, 0], [0.5, 10, 50])]):
    obj("wall%d" % i, "Garage Wall", None, [{"type": "MeshFilter", "fields": {"mesh": "Box"}},
                                            {"type": "MeshRenderer", "fields": {"materials": [
                                                {"name": "GarageWall", "color": "#4a5563"}]}}],
        position=pos, scale=scl)
for i in range(6):
    x = -15 + i * 6
    obj("lamp%d" % i, "Ceiling Lamp", None, [{"type": "MeshFilter", "fields": {"mesh": "Box"}},
                                             {"type": "MeshRenderer", "fields": {"materials": [
                                                 {"name": "GarageLamp", "color": "#fffbe8",
                                                  "emissionColor": "#fffbe8"}]}}],
        position=[x, 9.6, -24.6], scale=[3, 0.3, 0.4])
    obj("stripe%d" % i, "Floor Stripe", None, [{"type": "MeshFilter", "fields": {"mesh": "Box"}},
                                               {"type": "MeshRenderer", "fields": {"materials": [
                                                   {"name": "FloorStripe", "color": "#d9b43a"}]}}],
        position=[x, 0.01, -12], scale=[0.3, 0.02, 6])

# The lobby bus: the drive bus's visible parts, without its driving, seats and crew.
bus = json.load(open(os.path.join(CONTENT, "templates", "Bus.json")))
by_id = {o["id"]: o for o in bus["objects"]}
VISUAL = {"MeshFilter", "MeshRenderer", "Animator", "Vant_StroboController", "BusBodySwitch", "BusDestinationSign"}
SKIP = {"chairs", "supir", "kernek", "lights", "seinL", "seinR", "spawnerAdd", "spawnerRemove"}


def kept(o):
    p = o
    while p:
        if p["id"] in SKIP:
            return False
        parent = p.get("parent")
        p = by_id.get(parent[1:]) if parent else None
    return True


bus_fields = next(c for c in bus["objects"][0]["components"] if c["type"] == "Vant_BusElementAssistant")["fields"]
obj("lb_bus", "Lobby Bus", None, [], position=[0, 0.1, 0])
for o in bus["objects"][1:]:
    if not kept(o):
        continue
    comps = [c for c in o.get("components", []) if c["type"] in VISUAL]
    if not o["id"].startswith("strobo"):
        comps = [c for c in comps if c["type"] not in ("Animator", "Vant_StroboController")]
    # The lobby bus has no collision box for the body switch to fit to the roof.
    for c in comps:
        if c["type"] == "BusBodySwitch":
            c["fields"] = {k: v for k, v in c["fields"].items() if k != "collider"}
    # References inside the copy name the copy's objects.
    comps = json.loads(re.sub(r'"#([A-Za-z0-9_]+)', lambda m: '"#lb_' + m.group(1) if m.group(1) in by_id else m.group(0),
                              json.dumps(comps)))
    n = {k: v for k, v in o.items() if k not in ("components", "id", "parent")}
    n["id"] = "lb_" + o["id"]
    parent = o.get("parent")
    n["parent"] = "#lb_" + parent[1:] if parent and parent != "#bus" else "#lb_bus"
    n["components"] = comps
    objects.append(n)


class _ById:
    def __getitem__(self, oid):
        return next(o for o in objects if o["id"] == oid)


by_new = _ById()

# ---- The widgets ------------------------------------------------------------------------------

obj("canvas", "Canvas", None, [
    {"type": "RectTransform"},
    {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}},
    {"type": "Vant_SceneNavigation"}, focus("bottom0", modal=False)], layer="UI")
obj("services", "Games Service", None, [{"type": "GooglePlayGameServices", "fields": {
    "achievementsScreen": "#gamesScreen", "achievementsText": "#gamesScreenList:Text",
    "leaderboardScreen": "#gamesScreen", "leaderboardText": "#gamesScreenList:Text"}}])
games_service_names = by_new["services"]["components"][0]["fields"]
obj("gestures", "Gesture Manager", None, [{"type": "Vant_GestureManager", "fields": {"registered": True}}])

# Top bar: title, driver, money.
obj("topBar", "Top Bar", "canvas", [rect((0, 1), (0, 0), (0, 64), (0.5, 1), (1, 1)), image("#101820cc")])
label("title", "topBar", "TRAYEK", (0, 0.5), (120, 0), (180, 56), 40, ACCENT, bold=True)
label("driverCaption", "topBar", "DRIVER", (0, 0.5), (300, 12), (180, 20), 14, "#9fb4c4", "MiddleLeft")
label("playerName2", "topBar", "- Driver Name -", (0, 0.5), (300, -11), (320, 26), 22, WHITE, "MiddleLeft", True)
by_new["playerName2"]["components"][0]["fields"]["pivot"] = [0, 0.5]
by_new["driverCaption"]["components"][0]["fields"]["pivot"] = [0, 0.5]
obj("moneyBox", "Money", "topBar", [rect((1, 0.5), (-20, 0), (300, 46), (1, 0.5)), image(PANEL2)])
obj("coin", "Coin", "moneyBox", [rect((0, 0.5), (24, 0), (30, 30)), image(ACCENT, raycast=False)])
label("moneyLabel", "moneyBox", "0", (0, 0.5), (64, 0), (230, 40), 26, ACCENT, "MiddleLeft", True)
by_new["moneyLabel"]["components"][0]["fields"]["pivot"] = [0, 0.5]

# Right-hand menu bar.
RIGHT = [("SETTINGS", [call(LOBBY, "ToggleRightMenu", 0)]), ("STATISTICS", [call(LOBBY, "ToggleRightMenu", 1)]),
         ("ACHIEVEMENTS", [call(LOBBY, "ShowAchievement")]), ("LEADERBOARD", [call(LOBBY, "ShowLeaderboard")]),
         ("QUIT", [call(LOBBY, "AskQuit")])]
obj("rightBar", "Right Menu", "canvas", [rect((1, 0.5), (-16, 80), (200, 330), (1, 0.5))])
for i, (cap, calls) in enumerate(RIGHT):
    button("right%d" % i, "rightBar", cap, (0.5, 1), (0, -30 - i * 66), (200, 56), calls,
           RED if cap == "QUIT" else BUTTON_DARK, 20)

# The garage's buy offers sit beside its lists, not in them: opening the garage or a tab hides the
# offers, so the BUY under one list never sells the item previewed in another.
OFFERS = ["liveryBuy", "velgBuy", "fBumperBuy", "rBumperBuy", "stroboBuy", "klaksonBuy", "hoonkaBuy", "hoonkaSet"]
HIDE_OFFERS = [call("#" + o, "SetActive", False) for o in OFFERS]

# Bottom menu bar.
BOTTOM = [("PLAY", [call(LOBBY, "ToggleBottomMenu", 0), call(LOBBY, "CheckLastSession")], GREEN),
          ("GARAGE", [call(LOBBY, "ToggleBottomMenu", 1)] + HIDE_OFFERS + [call(LOBBY, "ToggleAccList", 1)],
           BUTTON),
          ("PROFILE", [call(LOBBY, "ToggleBottomMenu", 2)], BUTTON_DARK)]
# A little left of the middle: the ad banner takes the bottom right corner (300 wide).
obj("bottomBar", "Bottom Menu", "canvas", [rect((0.5, 0), (-40, 16), (760, 80), (0.5, 0))])
for i, (cap, calls, col) in enumerate(BOTTOM):
    button("bottom%d" % i, "bottomBar", cap, (0.5, 0.5), (-250 + i * 250, 0), (230, 72), calls, col, 28,
           name=cap.title() + "Button")

# Play: city, weather, drive.
CLOSE = [call(LOBBY, "DeactivateMenu")]
panel("playScreen", "canvas", (0.5, 0.5), (-120, 10), (760, 470), "CHOOSE YOUR TRIP",
      closer=CLOSE + [call(LOBBY, "hide_Banner")], default="driveButton")
label("cityCaption", "playScreen", "CITY", (0.5, 1), (-230, -80), (200, 30), 20, "#9fb4c4")
maps = json.load(open(os.path.join(CONTENT, "maps.json")))["maps"]
for i, m in enumerate(maps):
    button("city%s" % m, "playScreen", m.upper(), (0.5, 1), (-230, -130 - i * 70), (280, 58),
           [call(LOBBY, "SelectCity", m)], BUTTON, 24)
    # Dims the city buttons but the chosen one's, as the weather buttons do.
    obj("%sDark" % m, "%sDark" % m, "city%s" % m, [stretch(), image("#000000a0", raycast=False)])
label("weatherCaption", "playScreen", "WEATHER", (0.5, 1), (170, -80), (300, 30), 20, "#9fb4c4")
WEATHER = [("AUTO", "autoWheather", "AutoDark", "#6d8fb3"), ("DAY", "dayWheather", "DayDark", "#e0a92a"),
           ("NIGHT", "nightWheather", "NightDark", "#2b3a67"), ("RAIN", "sunsetWheather", "CloudDark", "#6f7880")]
for i, (cap, name, dark, col) in enumerate(WEATHER):
    x, y = 95 + (i % 2) * 150, -120 - (i // 2) * 88
    bid = "weather%s" % cap.title()
    button(bid, "playScreen", cap, (0.5, 1), (x, y), (140, 80), [call(LOBBY, "SelectWheatherFromCustom", name)],
           col, 22)
    obj(dark, dark, bid, [stretch(), image("#000000a0", raycast=False)])
label("destCaption", "playScreen", "DESTINATION", (0.5, 0), (-200, 90), (300, 26), 18, "#9fb4c4")
label("journey_destination", "playScreen", "Jakarta", (0.5, 0), (-200, 56), (300, 36), 28, ACCENT, bold=True)
button("driveButton", "playScreen", "DRIVE", (0.5, 0), (170, 40), (300, 76),
       [call(LOBBY, "hide_Banner"), call(NAV, "LoadScene", "Loading")], GREEN, 34, name="StartButton")

# Saved drive prompt.
panel("lastSession", "canvas", (0.5, 0.5), (0, 0), (620, 280), "CONTINUE YOUR LAST TRIP?", PANEL2,
      closer=[call("#lastSession", "SetActive", False)], default="continueButton")
label("lastSessionText", "lastSession", "Your bus is waiting where you last saved the drive.", (0.5, 0.5),
      (0, 20), (560, 60), 20)
button("continueButton", "lastSession", "CONTINUE", (0.5, 0), (-150, 60), (260, 70),
       [call(LOBBY, "ContinueLastSession"), call(NAV, "LoadScene", "Loading")], GREEN, 26)
button("newTripButton", "lastSession", "NEW TRIP", (0.5, 0), (150, 60), (260, 70),
       [call(LOBBY, "DeleteLastSession"), call("#lastSession", "SetActive", False)], BUTTON_DARK, 26)

# Profile: the name.
panel("profileScreen", "canvas", (0.5, 0.5), (-120, 10), (620, 300), "DRIVER", closer=CLOSE, default="playerName")
label("nameCaption", "profileScreen", "Your name (up to 20 characters)", (0.5, 1), (0, -90), (540, 30), 20,
      "#9fb4c4")
obj("playerName", "Name Field", "profileScreen", [
    rect((0.5, 1), (0, -150), (520, 60)), image("#0e151d"),
    {"type": "InputField", "fields": {"targetGraphic": "#playerName:Image", "characterLimit": 20,
                                      "textComponent": "#playerNameText:Text",
                                      "placeholder": "#playerNameHint:Text",
                                      "onEndEdit": [{"target": LOBBY, "operation": "SavePlayerName",
                                                     "dynamic": True}]}}])
obj("playerNameText", "Text", "playerName", [stretch(), text("", 26, WHITE, "MiddleCenter", rich=False)])
obj("playerNameHint", "Hint", "playerName", [stretch(), text("type your name", 24, "#6c7a88")])
label("nameHelp", "profileScreen", "Click the field, type, then press Enter.", (0.5, 0), (0, 50), (540, 30), 18,
      "#9fb4c4")

# Settings.
panel("settingsScreen", "canvas", (0.5, 0.5), (-120, 10), (820, 500), "SETTINGS", closer=CLOSE)
obj("qualityGroup", "Quality Group", "settingsScreen", [{"type": "ToggleGroup"}])
obj("steerGroup", "Steer Group", "settingsScreen", [{"type": "ToggleGroup"}])
obj("languageGroup", "Language Group", "settingsScreen", [{"type": "ToggleGroup"}])
obj("sideGroup", "Side Group", "settingsScreen", [{"type": "ToggleGroup"}])
rows = [("GRAPHICS", "quality", ["LOW", "MEDIUM", "HIGH"], "SetHighQuality", "qualityGroup"),
        ("STEERING", "steer", ["KEYS", "WHEEL", "TILT"], "SelectSteerMethod", "steerGroup"),
        ("LANGUAGE", "language", ["ENGLISH", "INDONESIA"], "SelectLanguage", "languageGroup")]
for r, (cap, key, opts, op, grp) in enumerate(rows):
    y = -90 - r * 62
    label("%sCaption" % key, "settingsScreen", cap, (0, 1), (110, y), (180, 40), 20, "#9fb4c4", "MiddleLeft")
    for i, o in enumerate(opts):
        toggle("%sToggle%d" % (key, i), "settingsScreen", o, (0, 1), (300 + i * 170, y), (160, 48),
               [call(LOBBY, op, i)] if True else [], grp)
        # A toggle turned off must not re-apply its choice: the lobby's operations run on turning on only.
for r, (cap, key, field) in enumerate([("SOUND OFF", "muteSound", "SetMute"), ("MIRROR", "spionToggle", "SetSpion"),
                                       ("NOTIFICATIONS", "notifToggle", "SetNotification")]):
    toggle(key, "settingsScreen", cap, (0, 1), (110 + r * 235, -290), (210, 48),
           [{"target": LOBBY, "operation": field, "dynamic": True}])
# The pedals' side, named as the drive's settings name it (swapped controls put them on the right).
label("sideCaption", "settingsScreen", "PEDALS", (0, 1), (110, -360), (180, 40), 20, "#9fb4c4", "MiddleLeft")
toggle("positionToggle0", "settingsScreen", "RIGHT SIDE", (0, 1), (300, -360), (200, 48),
       [{"target": LOBBY, "operation": "ToggleLeftRight", "dynamic": True}], "sideGroup")
toggle("positionToggle1", "settingsScreen", "LEFT SIDE", (0, 1), (510, -360), (200, 48), [], "sideGroup")

# Statistics.
panel("statisticsScreen", "canvas", (0.5, 0.5), (-120, 10), (620, 420), "STATISTICS", closer=CLOSE)
for i, (cap, key) in enumerate([("Distance (km)", "statisticDistance"), ("Passengers", "statisticPassenger"),
                                ("Income", "statisticIncome"), ("Money spent", "statisticSpent"),
                                ("Play time", "statisticPlaytime")]):
    y = -100 - i * 58
    label(key + "Caption", "statisticsScreen", cap, (0, 1), (170, y), (280, 44), 22, "#9fb4c4", "MiddleLeft")
    label(key, "statisticsScreen", "0", (1, 1), (-170, y), (280, 44), 26, WHITE, "MiddleRight", True)

# Companion-app promotion (shown only where that app is known to be missing).
panel("hoonkaPromotion", "canvas", (0.5, 0.5), (0, 0), (560, 260), "HOONKA HORNS", PANEL2,
      closer=[call(LOBBY, "HideHoonkaPromotion", True), call("#hoonkaPromotion", "SetActive", False)])
label("promoText", "hoonkaPromotion", "More musical horns in the companion app.", (0.5, 0.5), (0, 10), (500, 40))
button("promoGo", "hoonkaPromotion", "GET IT", (0.5, 0), (0, 50), (220, 60), [call(LOBBY, "GoToHoonka")], GREEN)

# ---- The garage panel ------------------------------------------------------------------------

RESTORE = [call(LOBBY, "DeactivateMenu"), call(GARAGE, "ResetLivery"), call(GARAGE, "ResetAccesories"),
           call(GARAGE, "ResetSDD")]
obj("garageScreen", "Garage", "canvas", [rect((0, 0.5), (16, 20), (470, 540), (0, 0.5)), image(PANEL),
                                         focus("tab1", "garageClose")],
    active=False)
label("garageTitle", "garageScreen", "GARAGE", (0.5, 1), (-60, -10), (300, 40), 28, ACCENT, bold=True)
button("garageClose", "garageScreen", "BACK", (1, 1), (-12, -10), (100, 40), RESTORE, RED, 20)
TABS = ["BODY", "LIVERY", "RIMS", "HORN", "HOONKA", "FRONT", "REAR", "STROBE"]
for i, t in enumerate(TABS):
    button("tab%d" % i, "garageScreen", t, (0, 1), (9 + (i % 4) * 114, -58 - (i // 4) * 44), (108, 38),
           HIDE_OFFERS + [call(LOBBY, "ToggleAccList", i)], BUTTON_DARK, 16)

LIST_TOP, LIST_H = -150, 278


def catalogue_list(idx, key, cell, cols):
    lid = "accList%d" % idx
    obj(lid, lid, "garageScreen", [rect((0.5, 1), (0, LIST_TOP), (446, LIST_H), (0.5, 1)), image("#0e151d"),
                                   {"type": "Mask"},
                                   {"type": "ScrollRect", "fields": {"content": "#%sList:RectTransform" % key,
                                                                     "horizontal": False, "vertical": True,
                                                                     "scrollSensitivity": 40}}], active=False)
    obj(key + "List", key + "List", lid, [
        rect((0.5, 1), (0, 0), (446, 0), (0.5, 1)),
        {"type": "GridLayoutGroup", "fields": {"cellSize": list(cell), "spacing": [8, 8],
                                               "padding": [8, 8, 8, 8], "constraint": "FixedColumnCount",
                                               "constraintCount": cols}},
        {"type": "ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}])
    return lid


# Body list: the two variants.
obj("accList0", "accList0", "garageScreen", [rect((0.5, 1), (0, LIST_TOP), (446, LIST_H), (0.5, 1)),
                                             image("#0e151d")], active=False)
obj("variantOutline", "Variant Outline", "accList0", [rect((0.5, 0.5), (0, 0), (212, 92)), image(ACCENT, raycast=False)])
# Top to bottom, clear of each other: the two bodies (the outline round the chosen one), the
# chosen body's fare and seats, its ticket, and its offer (upgrade or buy).
for i, (vid, cap, b) in enumerate([("shdButton", "SHD\nHIGH-DECKER", False), ("sddButton", "SDD\nDOUBLE-DECKER", True)]):
    obj(vid, vid, "accList0", [rect((0.5, 1), (-110 + i * 220, -20), (200, 80)), image(BUTTON_DARK),
                               {"type": "Button", "fields": {"targetGraphic": "#%s:Image" % vid,
                                                             "onClick": [call(GARAGE, "SetSDD", b)]}},
                               {"type": "Vant_OutlineElement", "fields": {"outline": "#variantOutline"}}])
    obj(vid + "Caption", "Caption", vid, [stretch(), text(cap, 18, WHITE, bold=True)])
obj("sddLocked", "SDD Lock", "sddButton", [rect((1, 1), (-16, -16), (28, 28)), image(RED, raycast=False)])
obj("sddLockedText", "Lock", "sddLocked", [stretch(), text("L", 16, WHITE, bold=True)])
label("shdInfo", "accList0", "Fare 225 a passenger\n37 seats", (0.5, 1), (0, -110), (420, 56), 20)
label("shdBInfo", "accList0", "Upgraded: fare 225 a passenger\nall 45 seats", (0.5, 1), (0, -110),
      (420, 56), 20, active=False)
label("sddInfo", "accList0", "Fare 350 a passenger\n34 seats on two decks", (0.5, 1), (0, -110), (420, 56), 20,
      active=False)
label("shdTicket", "accList0", "TICKET 225", (0.5, 1), (-110, -168), (200, 32), 20, ACCENT, bold=True)
label("sddTicket", "accList0", "TICKET 350", (0.5, 1), (110, -168), (200, 32), 20, ACCENT, bold=True, active=False)


def buy_offer(oid, parent, kind, op, anchor=(0.5, 0), pos=(0, 46), size=(300, 56), active=False, caption="BUY"):
    obj(oid, oid, parent, [rect(anchor, pos, size), image(GREEN),
                           {"type": "Button", "fields": {"targetGraphic": "#%s:Image" % oid,
                                                         "onClick": [call(GARAGE, op)]}},
                           {"type": "Vant_LobbyBuyButton", "fields": {"type": kind,
                                                                      "priceLabel": "#%sPrice:Text" % oid}}],
        active=active)
    obj(oid + "Caption", "Caption", oid, [rect((0, 0), (0, 0), (0, 0), (0, 0), (0.4, 1)),
                                          text(caption, 20, WHITE, bold=True)])
    obj(oid + "Price", oid + "Price", oid, [rect((0.4, 0), (0, 0), (0, 0), (0, 0), (1, 1)),
                                      text("0", 22, ACCENT, "MiddleLeft", True)])
    return oid


buy_offer("upgradeButton", "accList0", "SHD", "UpgradeSHD", (0.5, 0), (0, 14), (340, 54), True, "UPGRADE")
buy_offer("sddBuy", "accList0", "SDD", "BuySDD", (0.5, 0), (0, 14), (340, 54), False, "BUY SDD")

catalogue_list(1, "livery", (102, 74), 4)
catalogue_list(2, "velg", (102, 102), 4)
catalogue_list(3, "klakson", (102, 70), 4)
catalogue_list(4, "hoonka", (102, 70), 4)
catalogue_list(5, "fBumper", (138, 90), 3)
catalogue_list(6, "rBumper", (138, 90), 3)
catalogue_list(7, "strobo", (138, 70), 3)

# Offers under the list (liveries, rims, bumpers, strobe lights) or on the clicked button (horns).
offers = obj("offers", "Offers", "garageScreen", [rect((0.5, 0), (0, 0), (470, 100), (0.5, 0))])
buy_offer("liveryBuy", "offers", "LIVERY", "BuyLivery")
buy_offer("velgBuy", "offers", "VELG", "BuyVelg")
buy_offer("fBumperBuy", "offers", "BUMPER", "BuyFBumper")
buy_offer("rBumperBuy", "offers", "BUMPER", "BuyRBumper")
buy_offer("stroboBuy", "offers", "STROBO", "BuyStrobo")
buy_offer("klaksonBuy", "garageScreen", "KLAKSON", "BuyKlakson", (0.5, 0.5), (0, 0), (200, 50))
buy_offer("hoonkaBuy", "garageScreen", "KLAKSON", "BuyHoonka", (0.5, 0.5), (0, 0), (200, 50))
obj("hoonkaSet", "Slot Offer", "garageScreen", [rect((0.5, 0.5), (0, 0), (200, 50))], active=False)
button("slotA", "hoonkaSet", "SLOT 1", (0, 0.5), (50, 0), (96, 46), [call(GARAGE, "SetHoonka", 1)], GREEN, 18)
button("slotB", "hoonkaSet", "SLOT 2", (1, 0.5), (-50, 0), (96, 46), [call(GARAGE, "SetHoonka", 2)], GREEN, 18)
for k, t in (("hoonkaIndex1", "1"), ("hoonkaIndex2", "2")):
    obj(k, k, "garageScreen", [rect((0.5, 0.5), (0, 0), (26, 26), (0.5, 0.5)), image(ACCENT, raycast=False)])
    obj(k + "Text", "Slot", k, [stretch(), text(t, 16, "#101820", bold=True)])
label("unlockedBusCaption", "garageScreen", "LIVERIES OWNED", (0, 0), (20, 12), (150, 22), 14, "#9fb4c4",
      "MiddleLeft")
label("unlockedBus", "garageScreen", "1/12", (0, 0), (170, 12), (60, 22), 16, WHITE, "MiddleLeft", True)
label("unlockedHoonkaCaption", "garageScreen", "HOONKA OWNED", (1, 0), (-90, 12), (150, 22), 14, "#9fb4c4",
      "MiddleRight")
label("unlockedHoonka", "garageScreen", "2/6", (1, 0), (-20, 12), (60, 22), 16, WHITE, "MiddleRight", True)

# Hidden button templates and the catalogues' outlines.
obj("templates", "Button Templates", "garageScreen", [rect()], active=False)


def template(tid, face):
    comps = [rect((0.5, 0.5), (0, 0), (100, 80)), image(BUTTON_DARK),
             {"type": "Button", "fields": {"targetGraphic": "#%s:Image" % tid,
                                           "onClick": [call("#%s:Vant_OutlineElement" % tid, "SetActive")]}},
             {"type": "Vant_OutlineElement"},
             {"type": "Vant_AccesoryButton", "fields": {"btn": "#%s:Button" % tid, "label": "#%sLabel:Text" % tid,
                                                        "img": "#%sImg:Image" % tid if face else None,
                                                        "outlineElement": "#%s:Vant_OutlineElement" % tid,
                                                        "lockGO": "#%sLock" % tid}}]
    obj(tid, tid, "templates", comps)
    if face:
        obj(tid + "Img", "Picture", tid, [rect((0, 0), (0, 0), (-12, -12), (0.5, 0.5), (1, 1)),
                                          image(WHITE, raycast=False, preserve=face == "keep")])
        by_new[tid + "Img"]["components"][0]["fields"].update({"anchorMin": [0, 0], "anchorMax": [1, 1]})
    obj(tid + "Label", "Label", tid, [rect((0, 0), (0, 0), (0, 0), (0.5, 0.5), (1, 1)),
                                      text("", 20, WHITE, bold=True)])
    obj(tid + "Lock", "Lock", tid, [rect((1, 1), (-14, -14), (24, 24)), image(RED, raycast=False)])
    obj(tid + "LockText", "Lock", tid + "Lock", [stretch(), text("L", 14, WHITE, bold=True)])


template("liveryTemplate", "fill")
template("velgTemplate", "keep")
template("klaksonTemplate", None)
template("hoonkaTemplate", None)
template("bumperTemplate", "keep")
template("stroboTemplate", "fill")
# The livery label sits on a dark strip at the bottom of its picture.
by_new["liveryTemplateLabel"]["components"][0]["fields"].update({"anchorMax": [1, 0.32]})
by_new["stroboTemplateImg"]["components"][0]["fields"].update({"anchorMin": [0, 0.72]})
for key in ["livery", "velg", "klakson", "hoonka", "fBump", "rBump", "strobo"]:
    obj(key + "Outline", key + "Outline", "templates", [stretch(), image(ACCENT, raycast=False)])
    by_new[key + "Outline"]["components"][0]["fields"]["sizeDelta"] = [10, 10]

liveries = bus_fields["livery"]
strobe_colours = next(c for c in by_id["strobo"]["components"]
                      if c["type"] == "Vant_StroboController")["fields"]["strobeListColor"]
obj("garage", "Garage Manager", None, [{"type": "Vant_LobbyBusManager", "fields": {
    "liveryBtnTemplate": "#liveryTemplate:Vant_AccesoryButton",
    "velgBtnTemplate": "#velgTemplate:Vant_AccesoryButton",
    "klaksonBtnTemplate": "#klaksonTemplate:Vant_AccesoryButton",
    "hoonkaBtnTemplate": "#hoonkaTemplate:Vant_AccesoryButton",
    "bumperTemplate": "#bumperTemplate:Vant_AccesoryButton",
    "stroboBtnTemplate": "#stroboTemplate:Vant_AccesoryButton",
    "liveryList": "#liveryList", "velgList": "#velgList", "klaksonList": "#klaksonList",
    "hoonkaList": "#hoonkaList", "fBumperList": "#fBumperList", "rBumperList": "#rBumperList",
    "stroboList": "#stroboList",
    "liveryOutline": "#liveryOutline", "velgOutline": "#velgOutline", "klaksonOutline": "#klaksonOutline",
    "hoonkaOutline": "#hoonkaOutline", "fBumpOutline": "#fBumpOutline", "rBumpOutline": "#rBumpOutline",
    "stroboOutline": "#stroboOutline",
    "liveryBuyGO": "#liveryBuy", "velgBuyGo": "#velgBuy", "klaksonBuyGO": "#klaksonBuy",
    "hoonkaBuyGO": "#hoonkaBuy", "fBumperBuyGO": "#fBumperBuy", "rBumperBuyGO": "#rBumperBuy",
    "stroboBuyGO": "#stroboBuy", "sddBuyGO": "#sddBuy", "sddLockedGO": "#sddLocked",
    "hoonkaSetGO": "#hoonkaSet", "hoonkaIndex1": "#hoonkaIndex1", "hoonkaIndex2": "#hoonkaIndex2",
    "bodySHD": "#lb_bodySHD", "shdButton": "#shdButton:Vant_OutlineElement",
    "sddButton": "#sddButton:Vant_OutlineElement",
    "shdInfo": "#shdInfo", "shdBInfo": "#shdBInfo", "sddInfo": "#sddInfo", "shdTicket": "#shdTicket",
    "sddTicket": "#sddTicket", "buttonSHDUpgrade": "#upgradeButton",
    "liveryMat": bus_fields["liveryMaterial"], "kacaMat": bus_fields["kacaMaterial"],
    "velgMat": bus_fields["velgMaterial"],
    "frontBumper": "#lb_bumperF:MeshFilter", "rearBumper": "#lb_bumperR:MeshFilter",
    "stroboObject": "#lb_strobo", "stroboController": "#lb_strobo:Vant_StroboController",
    "livery": liveries, "velgOffset": bus_fields["velgOffset"],
    "velgSprite": ["textures/velg/velg-%d.png" % (i + 1) for i in range(len(bus_fields["velgOffset"]))],
    "bumperFront": bus_fields["bumperFront"], "bumperRear": bus_fields["bumperRear"],
    "bumperFrontSprite": ["textures/bumper/bumper-%d.png" % (i + 1) for i in range(len(bus_fields["bumperFront"]))],
    "bumperRearSprite": ["textures/bumper/bumper-%d.png" % (i + 1) for i in range(len(bus_fields["bumperRear"]))],
    "klaksonsCount": 6, "hoonkasCount": 6, "stroboCount": len(strobe_colours),
    "unlockedBus": "#unlockedBus:Text", "unlockedHoonka": "#unlockedHoonka:Text"}}])

# Not enough money.
panel("notEnough", "canvas", (0.5, 0.5), (0, 0), (600, 300), "NOT ENOUGH MONEY", PANEL2,
      closer=[call("#notEnough", "SetActive", False)])
label("notEnoughLabel", "notEnough", "", (0.5, 1), (0, -90), (540, 40), 24)
label("notEnoughHelp", "notEnough", "Earn fares on the road, or take a money pack:", (0.5, 1), (0, -135),
      (540, 30), 18, "#9fb4c4")
for i, v in enumerate(["500,000", "1,000,000", "2,500,000", "5,000,000"]):
    button("iap%d" % i, "notEnough", v, (0.5, 0), (-195 + i * 130, 60), (122, 60),
           [call("#money:Vant_MoneyManager", "BuyMoney", i), call("#notEnough", "SetActive", False)], GREEN, 18)
obj("money", "Money Manager", None, [{"type": "Vant_MoneyManager", "fields": {
    "moneyLabel": "#moneyLabel:Text", "moneyGO": "#moneyBox", "notEnoughMoneyGO": "#notEnough",
    "notEnoughLabel": "#notEnoughLabel:Text", "IAPButton": ["#iap%d:Button" % i for i in range(4)]}}])

obj("bigBanner", "BigBanner", "canvas", [rect((1, 0), (0, 0), (300, 250), (1, 0)), image("#26333df2", raycast=False)],
    active=False)
label("bigBannerCaption", "bigBanner", "Ad", (0, 1), (26, -16), (40, 24), 16, "#ffc629", bold=True)
label("bigBannerText", "bigBanner", "", (0.5, 0.5), (0, -20), (270, 170), 20, WHITE)
obj("loadingAds", "LoadingAds", "canvas", [stretch(), image("#05080cf0"), focus()], active=False)
label("loadingAdsTitle", "loadingAds", "Advertisement", (0.5, 0.5), (0, 40), (600, 50), 34, "#ffc629", bold=True)
label("loadingAdsNote", "loadingAds", "The ad is loading", (0.5, 0.5), (0, -10), (600, 36), 18, "#c3ccd6")
label("loadingAdsSeconds", "loadingAds", "2", (0.5, 0.5), (0, -60), (120, 50), 34, WHITE, bold=True)
# The house ad: the game's own tips and garage items, closed by a click anywhere or by itself.
obj("houseAd", "HouseAd", "canvas", [stretch(), image("#05080cf5"),
                                     {"type": "Button", "fields": {"onClick": [call("#ads:Admanager", "CloseHouseAd")]}},
                                     focus("houseAdClose", "houseAdClose")], active=False)
label("houseAdCaption", "houseAd", "Advertisement", (0.5, 0.5), (0, 120), (600, 30), 18, "#c3ccd6")
label("houseAdTitle", "houseAd", "", (0.5, 0.5), (0, 60), (900, 60), 40, "#ffc629", bold=True)
label("houseAdText", "houseAd", "", (0.5, 0.5), (0, -10), (900, 80), 24, WHITE)
label("houseAdSeconds", "houseAd", "", (0.5, 0.5), (0, -80), (120, 40), 26, "#c3ccd6", bold=True)
button("houseAdClose", "houseAd", "Close", (0.5, 0.5), (0, -150), (180, 54), [call("#ads:Admanager", "CloseHouseAd")])
# The games service's own screens: achievements or leaderboards as a list over the lobby.
obj("gamesScreen", "GamesScreen", "canvas", [stretch(), image("#05080cf0"), focus("gamesScreenClose", "gamesScreenClose")],
    active=False)
label("gamesScreenTitle", "gamesScreen", "Games service", (0.5, 1), (0, -40), (800, 50), 32, ACCENT, bold=True)
label("gamesScreenList", "gamesScreen", "", (0.5, 0.5), (0, 10), (700, 480), 22, WHITE, "MiddleLeft")
button("gamesScreenClose", "gamesScreen", "Close", (0.5, 0), (0, 40), (180, 54),
       [call("#services:GooglePlayGameServices", "CloseScreens")], RED)
obj("ads", "Ads", None, [{"type": "Admanager", "fields": {
    "LoadingAds": "#loadingAds", "loadingLabel": "#loadingAdsSeconds:Text", "houseAd": "#houseAd",
    "houseAdTitle": "#houseAdTitle:Text", "houseAdText": "#houseAdText:Text",
    "houseAdSeconds": "#houseAdSeconds:Text", "bigBanner": "#bigBanner", "bigBannerText": "#bigBannerText:Text"}},
    {"type": "IronManager"}, {"type": "ApplovinManager"}])

obj("lobby", "Lobby Manager", None, [{"type": "Vant_LobbyManager", "fields": {
    "lobbyMusic": "Music_Lobby",
    "bottomMenusScreen": ["#playScreen", "#garageScreen", "#profileScreen"],
    "rightMenusScreen": ["#settingsScreen", "#statisticsScreen"],
    "accList": ["#accList%d" % i for i in range(8)],
    "lastSessionScreen": "#lastSession", "hoonkaPromotion": "#hoonkaPromotion",
    "highGraphicToggle": ["#qualityToggle%d:Toggle" % i for i in range(3)],
    "steerToggle": ["#steerToggle%d:Toggle" % i for i in range(3)],
    "languageToggle": ["#languageToggle%d:Toggle" % i for i in range(2)],
    "positionToggle": ["#positionToggle0:Toggle", "#positionToggle1:Toggle"],
    "muteSound": "#muteSound:Toggle", "spionToggle": "#spionToggle:Toggle", "notifToggle": "#notifToggle:Toggle",
    "playerName": "#playerName:InputField", "playerName2": "#playerName2:Text",
    "statisticIncome": "#statisticIncome:Text", "statisticPassenger": "#statisticPassenger:Text",
    "statisticDistance": "#statisticDistance:Text", "statisticPlaytime": "#statisticPlaytime:Text",
    "statisticSpent": "#statisticSpent:Text",
    "DayDark": "#DayDark", "NightDark": "#NightDark", "AutoDark": "#AutoDark", "CloudDark": "#CloudDark",
    "journey_destination": "#journey_destination:Text", "quitConfirm": "#quitConfirm",
    "cityDark": ["#%sDark" % m for m in maps]}}])

# Quitting asks first (the QUIT button and Esc on the main screen, which presses it): Enter or the
# pad's A quits, Esc, the pad's back button or STAY keeps playing.
panel("quitConfirm", "canvas", (0.5, 0.5), (0, 0), (560, 250), "QUIT TRAYEK?", PANEL2,
      closer=[call(LOBBY, "StayInGame")], default="quitYes")
label("quitText", "quitConfirm", "Your money and the garage are saved.", (0.5, 0.5), (0, 36), (500, 40), 20)
button("quitYes", "quitConfirm", "QUIT", (0.5, 0), (-130, 36), (220, 64), [call(LOBBY, "ConfirmQuit")], RED, 24,
       name="QuitYesButton")
button("quitStay", "quitConfirm", "STAY", (0.5, 0), (130, 36), (220, 64), [call(LOBBY, "StayInGame")], BUTTON_DARK,
       24, name="QuitStayButton")

# ---- The languages, the free gift and the back key --------------------------------------------
import sys  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, "tools", "localize"))
from labels import localize  # noqa: E402
import labels  # noqa: E402

LOC = "#localization:Vant_LocalizationManager"
GIFT = "#freeGift:Vant_BusSimFreeGift"
obj("localization", "Localization", None, [{"type": "Vant_LocalizationManager"}])
# The language toggles store and announce the choice, so every label follows at once.
for i, op in enumerate(["SetEnglish", "SetBahasa"]):
    toggle_fields = next(c for c in by_new["languageToggle%d" % i]["components"] if c["type"] == "Toggle")["fields"]
    toggle_fields["onValueChanged"].append({"target": LOC, "operation": op, "dynamic": True})
obj("backKey", "Back Key", None, [{"type": "AndroidBackButtonHandler", "fields": {"defaultButton": "#right4:Button"}}])

# The free gift beside the money: the icon wobbles while it waits to be taken, the countdown
# covers the button until the next one.
obj("freeGift", "Free Gift", "topBar", [
    rect((1, 0.5), (-336, 0), (210, 46), (1, 0.5)), image(GREEN),
    {"type": "Button", "fields": {"targetGraphic": "#freeGift:Image", "onClick": [call(GIFT, "RedeemGift")]}},
    {"type": "Vant_BusSimFreeGift", "fields": {
        "countDown": "#giftCountdown:Text", "giftBtn": "#freeGift:Button", "giftAmount": 2500,
        "timerGO": "#giftTimer", "freeGiftIcon": "#giftIcon:RectTransform", "anim": "#giftIcon:Animator",
        "value": "#giftValue:Text"}}])
obj("giftIcon", "Gift Icon", "freeGift", [rect((0, 0.5), (26, 0), (30, 30)), image(ACCENT, raycast=False),
                                          {"type": "Animator", "fields": {"controller": "GiftIcon"}}])
label("freeGiftCaption", "freeGift", "FREE GIFT", (0, 0.5), (60, 0), (144, 40), 15, WHITE, bold=True)
obj("giftTimer", "Gift Timer", "freeGift", [stretch(), image("#243447f2", raycast=False)], active=False)
label("giftTimerCaption", "giftTimer", "Next gift in", (0.5, 1), (0, -2), (200, 18), 13, "#9fb4c4")
label("giftCountdown", "giftTimer", "03:00:00", (0.5, 0), (0, 2), (180, 26), 20, ACCENT, bold=True)
label("giftValue", "canvas", "+2500", (1, 1), (-300, -84), (200, 40), 30, ACCENT, bold=True, active=False)

localize(objects)
games_service_names["localizedNames"] = labels.pairs(labels.GAMES_NAMES)

with open(os.path.join(CONTENT, "scenes", "Home.json"), "w") as f:
    f.write('{"format": 1, "objects": [\n')
    f.write(",\n".join("  " + json.dumps(o) for o in objects))
    f.write("\n]}\n")
print("Home.json: %d objects" % len(objects))
