#!/usr/bin/env python3
"""The Indonesian texts of the game's fixed labels, and the tool that keeps them beside the labels.

Every label whose English text is listed below gets a Vant_LocalizedText component with its
English (0) and Indonesian (1) texts. Labels that code writes (readouts, money, names) and texts
that read the same in both languages are left alone.

    python3 tools/localize/labels.py            # the hand-written HUD, SPBU panel and loading screen,
                                                # and the house ads of content/settings/services.json
The lobby's generator (tools/garage/home_scene.py) calls localize() on its own objects.
"""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

INDONESIAN = {
    # The drive's HUD.
    "Passengers": "Penumpang",
    "Distance": "Jarak",
    "Fuel": "Bensin",
    # The help strip: every key a drive needs (the strobe's B shows on its own button once bought).
    "I engine · W/S drive · A/D steer · Space handbrake · Shift/Ctrl gear · E door · F1-F6 views\n"
    "Q/R indicators · X hazards · L lights · V wiper · H horn · 1/2 tunes · C camera · P pause":
        "I mesin · W/S jalan · A/D setir · Spasi rem tangan · Shift/Ctrl gigi · E pintu · F1-F6 kamera\n"
        "Q/R sein · X hazard · L lampu · V wiper · H klakson · 1/2 lagu · C kamera · P jeda",
    "Engine off - press I": "Mesin mati - tekan I",
    "Lights\nL": "Lampu\nL",
    "Left\nQ": "Kiri\nQ",
    "Right\nR": "Kanan\nR",
    "Horn\nH": "Klakson\nH",
    "Strobe\nB": "Strobo\nB",
    "Tune 1\n1": "Lagu 1\n1",
    "Tune 2\n2": "Lagu 2\n2",
    "Engine\nI": "Mesin\nI",
    "Pause\nP": "Jeda\nP",
    "Dash": "Dasbor",
    "Brake\nS": "Rem\nS",
    "Steer\nA / D": "Setir\nA / D",
    "Driver view": "Pandangan sopir",
    "Money": "Uang",
    # The first drive's lessons, on the driving view.
    "Red light ahead: brake and wait for the green.\nPress the brake (or Enter) to go on.":
        "Lampu merah di depan: mengerem dan\ntunggu lampu hijau.\nTekan rem (atau Enter) untuk lanjut.",
    "A bus stop ahead: brake and stop beside it,\nthen open the door (E) for the passengers.\nThe lesson ends when the door opens.":
        "Ada halte di depan: mengerem dan berhenti\ndi sampingnya, lalu buka pintu (E) untuk penumpang.\nPelajaran selesai saat pintu dibuka.",
    "Drove past the stop? Shift into reverse (Ctrl)\nand back up to it slowly.\nPress the brake to go on.":
        "Kelewatan halte? Pindahkan gigi ke mundur (Ctrl)\nlalu mundur pelan-pelan ke halte.\nTekan rem untuk lanjut.",
    "Watch the fuel gauge:\nan empty tank stops the bus.": "Perhatikan bensin:\ntangki kosong membuat bus berhenti.",
    "A fuel station ahead: stop in a pump lane,\nswitch the engine off (I) and refuel.":
        "Ada SPBU di depan: berhenti di jalur pompa,\nmatikan mesin (I), lalu isi bensin.",
    # The session dialogs.
    "Trip complete": "Perjalanan selesai",
    "Horn answers": "Balasan klakson",
    "Continue": "Lanjut",
    "Double (ad)": "Gandakan (iklan)",
    "Not enough money": "Uang tidak cukup",
    "Traffic fine": "Tilang",
    "You were stopped for a traffic offence.\nPay the fine, or watch an ad to have it waived.":
        "Anda dihentikan karena melanggar lalu lintas.\nBayar dendanya, atau tonton iklan agar dibebaskan.",
    "Fine": "Denda",
    "Pay": "Bayar",
    "Watch ad": "Tonton iklan",
    "Close": "Tutup",
    "Out of fuel": "Bensin habis",
    "The tank is empty. Buy emergency fuel (15 % of the tank),\nor watch an ad for it.":
        "Tangki kosong. Beli bensin darurat (15 % tangki),\natau tonton iklan untuk mendapatkannya.",
    "Emergency fuel": "Bensin darurat",
    "Buy": "Beli",
    "Toll gate": "Gerbang tol",
    "Pay the toll to open the barrier,\nor watch an ad to pass free.":
        "Bayar tol untuk membuka palang,\natau tonton iklan agar lewat gratis.",
    "Toll": "Tol",
    "Not now": "Nanti saja",
    "Advertisement": "Iklan",
    "Ad": "Iklan",
    "The ad is loading": "Iklan sedang dimuat",
    "A stand-in for the ad: it closes by itself": "Pengganti iklan: menutup dengan sendirinya",
    "Banner\n(stand-in)": "Banner\n(pengganti)",
    # The pause menu and the in-game settings.
    "Paused": "Dijeda",
    "Resume (P)": "Lanjutkan (P)",
    "Settings": "Pengaturan",
    "Leave map": "Keluar dari peta",
    "Graphics": "Grafis",
    "Low": "Rendah",
    "Medium": "Sedang",
    "High": "Tinggi",
    "Steering": "Kemudi",
    "Keys": "Tombol",
    "Wheel": "Setir",
    "Tilt": "Miring",
    "Pedals": "Pedal",
    "Right side": "Sisi kanan",
    "Left side": "Sisi kiri",
    "Time of day": "Waktu",
    "Day": "Siang",
    "Evening": "Sore",
    "Night": "Malam",
    "Options": "Pilihan",
    "Mute": "Bisukan",
    "Mirror": "Spion",
    "Notifications": "Notifikasi",
    "World": "Dunia",
    "Trees": "Pohon",
    "HUD opacity": "Transparansi HUD",
    "Dashboard": "Dasbor",
    "Map": "Peta",
    "Minimap": "Peta mini",
    "Back (Esc)": "Kembali (Esc)",
    "Get 500,000": "Dapatkan 500.000",
    "Get 1,000,000": "Dapatkan 1.000.000",
    "Get 2,500,000": "Dapatkan 2.500.000",
    "Get 5,000,000": "Dapatkan 5.000.000",
    # The fuel station's panel.
    "SPBU - Refuel": "SPBU - Isi Bensin",
    "Drag to choose how much fuel to buy": "Geser untuk memilih jumlah bensin yang dibeli",
    "Litres": "Liter",
    "Price": "Harga",
    "Cancel": "Batal",
    "Switch the engine off (I) to refuel": "Matikan mesin (I) untuk mengisi bensin",
    # The loading screen.
    "Loading...": "Memuat...",
    # The lobby.
    "DRIVER": "SOPIR",
    "SETTINGS": "PENGATURAN",
    "STATISTICS": "STATISTIK",
    "ACHIEVEMENTS": "PENCAPAIAN",
    "LEADERBOARD": "PERINGKAT",
    "QUIT": "KELUAR",
    "QUIT TRAYEK?": "KELUAR DARI TRAYEK?",
    "Your money and the garage are saved.": "Uang dan garasimu sudah tersimpan.",
    "STAY": "TETAP MAIN",
    "PLAY": "MAIN",
    "GARAGE": "GARASI",
    "PROFILE": "PROFIL",
    "CHOOSE YOUR TRIP": "PILIH PERJALANANMU",
    "CITY": "KOTA",
    "WEATHER": "CUACA",
    "AUTO": "OTOMATIS",
    "DAY": "SIANG",
    "NIGHT": "MALAM",
    "RAIN": "HUJAN",
    "DESTINATION": "TUJUAN",
    "DRIVE": "BERANGKAT",
    "CONTINUE YOUR LAST TRIP?": "LANJUTKAN PERJALANAN TERAKHIR?",
    "Your bus is waiting where you last saved the drive.": "Busmu menunggu di tempat perjalanan terakhir disimpan.",
    "CONTINUE": "LANJUTKAN",
    "NEW TRIP": "PERJALANAN BARU",
    "Your name (up to 20 characters)": "Namamu (paling banyak 20 huruf)",
    "type your name": "ketik namamu",
    "Click the field, type, then press Enter.": "Klik kolomnya, ketik, lalu tekan Enter.",
    "GRAPHICS": "GRAFIS",
    "LOW": "RENDAH",
    "MEDIUM": "SEDANG",
    "HIGH": "TINGGI",
    "STEERING": "KEMUDI",
    "KEYS": "TOMBOL",
    "WHEEL": "SETIR",
    "TILT": "MIRING",
    "LANGUAGE": "BAHASA",
    "SOUND OFF": "SUARA MATI",
    "MIRROR": "SPION",
    "NOTIFICATIONS": "NOTIFIKASI",
    "PEDALS": "PEDAL",
    "RIGHT SIDE": "SISI KANAN",
    "LEFT SIDE": "SISI KIRI",
    "Distance (km)": "Jarak (km)",
    "Income": "Pendapatan",
    "Money spent": "Uang terpakai",
    "Play time": "Waktu bermain",
    "HOONKA HORNS": "KLAKSON HOONKA",
    "More musical horns in the companion app.": "Lebih banyak klakson musik di aplikasi pendamping.",
    "GET IT": "AMBIL",
    "BACK": "KEMBALI",
    "BODY": "BODI",
    "RIMS": "VELG",
    "HORN": "KLAKSON",
    "FRONT": "DEPAN",
    "REAR": "BELAKANG",
    "STROBE": "STROBO",
    "SHD\nHIGH-DECKER": "SHD\nBUS TINGGI",
    "SDD\nDOUBLE-DECKER": "SDD\nBUS TINGKAT",
    "Fare 225 a passenger\n37 seats": "Tarif 225 per penumpang\n37 kursi",
    "Upgraded: fare 225 a passenger\nall 45 seats": "Ditingkatkan: tarif 225 per penumpang\nsemua 45 kursi",
    "Fare 350 a passenger\n34 seats on two decks": "Tarif 350 per penumpang\n34 kursi di dua lantai",
    "TICKET 225": "TIKET 225",
    "TICKET 350": "TIKET 350",
    "UPGRADE": "TINGKATKAN",
    "BUY SDD": "BELI SDD",
    "BUY": "BELI",
    "LIVERIES OWNED": "LIVERY DIMILIKI",
    "HOONKA OWNED": "HOONKA DIMILIKI",
    "NOT ENOUGH MONEY": "UANG TIDAK CUKUP",
    "Earn fares on the road, or take a money pack:": "Kumpulkan ongkos di jalan, atau ambil paket uang:",
    "FREE GIFT": "HADIAH GRATIS",
    "Next gift in": "Hadiah berikutnya",
    "RATE TRAYEK": "NILAI TRAYEK",
    "Enjoying the drive? Give the game a rating in the store.": "Suka berkendara? Beri nilai game ini di toko.",
    "RATE NOW": "NILAI SEKARANG",
    "LATER": "NANTI",
    "NEVER": "JANGAN",
    "SHARE": "BAGIKAN",
    "Games service": "Layanan game",
    # The games service's screens (their list is written by code, from these pairs).
    "Beginner bus driver": "Sopir bus pemula",
    "Serious bus driver": "Sopir bus serius",
    "Experienced bus driver": "Sopir bus berpengalaman",
    "Newbie driver": "Sopir baru",
    "Senior driver": "Sopir senior",
    "Elite driver": "Sopir elite",
    "Bus enthusiast": "Penggemar bus",
    "Bus mania": "Maniak bus",
    "Accessories enthusiast": "Penggemar aksesori",
    "Accessories mania": "Maniak aksesori",
    "Hoonka mania": "Maniak hoonka",
    "Big spender": "Pembelanja besar",
    "Distance leader": "Juara jarak",
    "Passengers leader": "Juara penumpang",
    "Income leader": "Juara pendapatan",
    "locked": "terkunci",
    "unlocked": "terbuka",
    # The house ads (content/settings/services.json).
    "Tip: halt gently": "Tips: berhenti pelan-pelan",
    "Crawl into a stop in a low gear and open the door: the passengers walk in.":
        "Masuki halte pelan-pelan dengan gigi rendah lalu buka pintu: penumpang pun naik.",
    "Garage: new liveries": "Garasi: livery baru",
    "Paint your bus in the garage. Every livery shows on the road at once.":
        "Cat busmu di garasi. Setiap livery langsung tampil di jalan.",
    "Tip: sound the Hoonka": "Tips: bunyikan Hoonka",
    "Roadside crowds that cheer your musical horn add to the trip's bonus.":
        "Kerumunan di pinggir jalan yang bersorak untuk klakson musikmu menambah bonus perjalanan.",
    "Garage: rims and bumpers": "Garasi: velg dan bumper",
    "Fit new wheel rims and bumpers, and a strobe set for the night.":
        "Pasang velg dan bumper baru, serta lampu strobo untuk malam hari.",
    "Tip: watch the tank": "Tips: perhatikan tangki",
    "Fuel stations refill the tank for money; an empty tank stops the bus.":
        "SPBU mengisi tangki dengan bayaran; tangki kosong menghentikan bus.",
}

# The English names the games service's screens show (written by code, so no label carries them).
GAMES_NAMES = [
    "Beginner bus driver", "Serious bus driver", "Experienced bus driver", "Newbie driver", "Senior driver",
    "Elite driver", "Bus enthusiast", "Bus mania", "Accessories enthusiast", "Accessories mania",
    "Hoonka mania", "Big spender", "Distance leader", "Passengers leader", "Income leader", "locked", "unlocked",
]


def pairs(english_texts):
    """English, Indonesian, English, Indonesian... for a component that translates texts code writes."""
    out = []
    for english in english_texts:
        out += [english, INDONESIAN[english]]
    return out


def referenced_texts(objects):
    """Ids of labels that a component points at: code writes those."""
    refs = set(re.findall(r'"#([A-Za-z0-9_/]+):Text"', json.dumps(objects)))
    return refs


def localize(objects, keep=()):
    """Adds (or renews) a Vant_LocalizedText beside every fixed label with a known translation."""
    refs = referenced_texts(objects) - set(keep)
    changed = []
    for o in objects:
        comps = o.get("components", [])
        text = next((c for c in comps if c.get("type") == "Text"), None)
        if text is None or o.get("id") in refs:
            continue
        english = text.get("fields", {}).get("text", "")
        if english not in INDONESIAN:
            continue
        entry = {"type": "Vant_LocalizedText", "fields": {"localizedText": [english, INDONESIAN[english]]}}
        old = next((i for i, c in enumerate(comps) if c.get("type") == "Vant_LocalizedText"), None)
        if old is None:
            comps.append(entry)
        else:
            comps[old] = entry
        changed.append(o["id"])
    return changed


def localize_file(path, keep=()):
    """The same on a hand-written file with one object a line: only the lines that change are rewritten."""
    with open(path) as f:
        lines = f.read().split("\n")
    objects = json.load(open(path))["objects"]
    refs = referenced_texts(objects) - set(keep)
    count = 0
    for i, line in enumerate(lines):
        stripped = line.strip()
        if not stripped.startswith('{"id"'):
            continue
        comma = stripped.endswith(",")
        o = json.loads(stripped[:-1] if comma else stripped)
        before = json.dumps(o, ensure_ascii=False)
        localize([o] + [{"components": [{"type": "Ref", "fields": {"r": "#%s:Text" % r}}]} for r in refs])
        after = json.dumps(o, ensure_ascii=False)
        if after != before:
            indent = line[: len(line) - len(line.lstrip())]
            lines[i] = indent + after + ("," if comma else "")
            count += 1
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return count


def localize_house_ads(path):
    """Gives each house ad of the services settings its title and text in both languages."""
    with open(path) as f:
        lines = f.read().split("\n")
    count = 0
    for i, line in enumerate(lines):
        stripped = line.strip()
        if not stripped.startswith('{"title"'):
            continue
        comma = stripped.endswith(",")
        ad = json.loads(stripped[:-1] if comma else stripped)
        for key in ("title", "text"):
            english = ad[key] if isinstance(ad[key], str) else ad[key][0]
            if english in INDONESIAN:
                ad[key] = [english, INDONESIAN[english]]
        indent = line[: len(line) - len(line.lstrip())]
        new = indent + json.dumps(ad, ensure_ascii=False) + ("," if comma else "")
        if new != line:
            lines[i] = new
            count += 1
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return count


if __name__ == "__main__":
    for rel in ["content/templates/Hud.json", "content/templates/SpbuPanel.json", "content/scenes/Loading.json"]:
        n = localize_file(os.path.join(ROOT, rel))
        print("%s: %d labels" % (rel, n))
    print("content/settings/services.json: %d house ads" %
          localize_house_ads(os.path.join(ROOT, "content", "settings", "services.json")))
