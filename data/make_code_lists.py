#!/usr/bin/env python3
"""Writes the code-list files of data/Rendszer and the invoice footer texts.

The program reads them as Windows-1250 text split at CR LF; a file ending in CR LF would give an
extra empty entry, so entries are joined by CR LF with no line end after the last one.
Positions matter: CikkCsop.dat positions are product groups, Bank.dat positions are the payment
channel ids of the bank import (2-5 savings cooperatives, 11 and 13 direct debit, 12 OTP
statements, 14 yellow postal cheques).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

LISTS = {
    "Tipus.dat": ["Magánszemély", "Egyéni vállalkozó", "Cég", "Intézmény"],
    "Fizmod.dat": ["Csekk", "BANK", "Készpénz", "Átutalás"],
    "Mertekegyseg.dat": ["hó", "db", "Perc", "óra", "alkalom", "m"],
    "Bank.dat": [
        "PÉNZTÁR",            # 1
        "KERLAI TKSZ",        # 2
        "MOHÁCS TKSZ",        # 3
        "MECSEKVIDÉKE TKSZ",  # 4
        "BOROTA TKSZ",        # 5
        "OTP BANK",           # 6
        "POSTA",              # 7
        "TICKET",             # 8
        "DÍJBESZEDŐ",         # 9
        "EGYÉB BANK",         # 10
        "UGIRO KERLA",        # 11
        "OTP",                # 12
        "UGIRO OTP",          # 13
        "SÁRGA CSEKK",        # 14
    ],
    "Panasz.dat": ["Nincs kép", "Szemcsés kép", "Nincs internet", "Lassú internet",
                   "Nincs vonal", "Recseg a telefon", "Box hiba", "Kártya hiba", "Egyéb"],
    "Panaszkat.dat": ["Műszaki", "Minőségi", "Számlázási", "Ügyfélszolgálati", "Szerelés",
                      "Kiszállás", "Áthelyezés", "Bekapcsolás", "Kikapcsolás", "Szüneteltetés",
                      "Visszakapcsolás", "Csomagváltás", "Eszközcsere", "Box beállítás",
                      "Internet beállítás", "Telefon beállítás", "Számhordozás", "Díjreklamáció",
                      "Tartozás", "Behajtás", "Kábelsérülés", "Hálózatbővítés", "Kampány",
                      "Hűség szerződés", "Egyéb"],
    "CikkCsop.dat": ["Kábeltelevízió", "Internet", "Egyszeri díjak", "Telefon", "Eszközbérlet",
                     "Kedvezmények", "Egyéb", "Akciós csomagok", "Digitális csomagok"],
    "DigitType.dat": ["Set-top box", "Smart kártya", "Kábelmodem", "CAM modul"],
    "KorlevelModok.dat": ["Postai levél", "E-mail", "Nem kér levelet"],
}

FOOTERS = {
    "SZAMLA.TXT": [
        "A számla összegét a fizetési határidőig szíveskedjék befizetni. Késedelmes fizetés esetén "
        "a Ptk. szerinti késedelmi kamatot és 500 Ft késedelmi díjat számítunk fel.",
        "Ügyfélszolgálat: 7621 Pécs, Rákóczi út 17. Hétfő-csütörtök 8-16, péntek 8-13 óra. "
        "Telefon: +36 72 555 010, hibabejelentés éjjel-nappal: +36 72 555 011.",
        "Az előfizetői szerződés és az Általános Szerződési Feltételek megtekinthetők "
        "ügyfélszolgálatunkon és honlapunkon.",
    ],
    "SZAMLA2.TXT": [
        "Fizessen csoportos beszedéssel, kényelmesen!",
    ],
}


def write(path, entries):
    with open(path, "wb") as f:
        f.write("\r\n".join(entries).encode("cp1250"))


def main():
    for name, entries in LISTS.items():
        write(os.path.join(HERE, "Rendszer", name), entries)
    for name, entries in FOOTERS.items():
        write(os.path.join(HERE, name), entries)


if __name__ == "__main__":
    main()
