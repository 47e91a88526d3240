#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Fills the translations of a .ts file from a table of "source<TAB>translation" lines (\n written as \n; a
# third column names the disambiguating comment of a source used twice) and marks every other message
# unfinished. After a text in app/ changes, from the top of the repository (for zh: -target-language zh_CN):
#   /usr/lib/qt6/bin/lupdate -locations none -no-obsolete app/*.cpp app/*.h -target-language en \
#       -ts app/translations/quorvane_en.ts
#   app/translations/fill_ts.py app/translations/quorvane_en.ts app/translations/quorvane_en.txt
# It prints the sources the table does not translate: for quorvane_zh.ts the Chinese ones, for quorvane_en.ts
# the tools' English phrasings (context sm9tools, app/tool_text.cpp), as intended.
import sys
import xml.etree.ElementTree as ET

ts_path, table_path = sys.argv[1], sys.argv[2]
table = {}
with open(table_path, encoding="utf-8") as table_file:
    for line in table_file:
        line = line.rstrip("\n")
        if line and not line.startswith("#"):
            source, translation, *comment = line.split("\t")
            table[(source.replace("\\n", "\n"), "".join(comment))] = translation.replace("\\n", "\n")
tree = ET.parse(ts_path)
missing = []
for message in tree.iter("message"):
    source = message.find("source").text
    comment = message.find("comment")
    key = (source, comment.text if comment is not None else "")
    translation = message.find("translation")
    translation.attrib.pop("type", None)
    if key in table:
        translation.text = table[key]
    else:
        translation.text = None
        translation.set("type", "unfinished")
        missing.append(source)
with open(ts_path, "w", encoding="utf-8") as out:
    out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
    out.write(ET.tostring(tree.getroot(), encoding="unicode"))
    out.write("\n")
for source in missing:
    print("untranslated:", source.replace("\n", "\\n"))
