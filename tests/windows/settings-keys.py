#!/usr/bin/env python3
"""The machine-wide settings as the Windows deployment spells them.

    settings-keys.py SOURCE_DIR

Every key of base/Settings.h must be set by one group policy of the ADMX
template (its registry key and value under Software\\Policies\\Mapovnik)
and by one property of the MSI package (under Software\\Mapovnik), which
make-msi.sh lets a command line pass on; nothing else may be. Every text
and presentation the template names must be in both language files, and
each text box must belong to its policy's text element.
"""
import re
import sys
import xml.etree.ElementTree as ET

source = sys.argv[1]
failures = []


def fail(message):
    failures.append(message)


header = open(f'{source}/base/Settings.h', encoding='utf-8').read()
keys = set(re.findall(r'QStringLiteral\("([a-zA-Z]+/[a-zA-Z]+)"\)', header[header.index('namespace keys'):]))
if not keys:
    sys.exit('no keys found in base/Settings.h')

POLICY = '{http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions}'
admx = ET.parse(f'{source}/packaging/windows/policy/Mapovnik.admx').getroot()
policy_keys = {}
references = set()
text_ids = {}
for policy in admx.iter(POLICY + 'policy'):
    name = policy.get('name')
    key = policy.get('key')
    if not key.startswith('Software\\Policies\\Mapovnik\\'):
        fail(f'policy {name} writes {key}, not Software\\Policies\\Mapovnik')
        continue
    group = key[len('Software\\Policies\\Mapovnik\\'):]
    values = [policy.get('valueName')] if policy.get('valueName') else []
    elements = policy.find(POLICY + 'elements')
    if elements is not None:
        for element in elements:
            values.append(element.get('valueName'))
            text_ids[element.get('id')] = name
    if len(values) != 1:
        fail(f'policy {name} sets {len(values)} values, not one')
        continue
    policy_keys[f'{group}/{values[0]}'] = name
    for attribute in ('displayName', 'explainText', 'presentation'):
        if policy.get(attribute):
            references.add(policy.get(attribute))
for element in admx.iter():
    for attribute in ('displayName', 'explainText'):
        if element.get(attribute):
            references.add(element.get(attribute))
if set(policy_keys) != keys:
    fail(f'the ADMX template sets {sorted(policy_keys)}, base/Settings.h has {sorted(keys)}')

for language in ('cs-CZ', 'en-US'):
    adml = ET.parse(f'{source}/packaging/windows/policy/{language}/Mapovnik.adml').getroot()
    strings = {s.get('id') for s in adml.iter(POLICY + 'string')}
    presentations = {}
    for presentation in adml.iter(POLICY + 'presentation'):
        presentations[presentation.get('id')] = [box.get('refId') for box in presentation]
    for reference in sorted(references):
        kind, _, ident = reference[2:-1].partition('.')
        if kind == 'string' and ident not in strings:
            fail(f'{language}: no string {ident}')
        if kind == 'presentation' and ident not in presentations:
            fail(f'{language}: no presentation {ident}')
    for ident, boxes in presentations.items():
        for box in boxes:
            if text_ids.get(box) != ident:
                fail(f'{language}: presentation {ident} shows {box}, which is no text of that policy')

WIX = '{http://schemas.microsoft.com/wix/2006/wi}'
wxs = ET.parse(f'{source}/packaging/windows/mapovnik.wxs').getroot()
searched = {}
for prop in wxs.iter(WIX + 'Property'):
    search = prop.find(WIX + 'RegistrySearch')
    if search is not None and search.get('Key').startswith('Software\\Mapovnik\\'):
        searched[prop.get('Id')] = search.get('Key')[len('Software\\Mapovnik\\'):] + '/' + search.get('Name')
written = {}
for value in wxs.iter(WIX + 'RegistryValue'):
    key = value.get('Key')
    match = re.fullmatch(r'\[([A-Z]+)\]', value.get('Value') or '')
    if key.startswith('Software\\Mapovnik\\') and match:
        written[match.group(1)] = key[len('Software\\Mapovnik\\'):] + '/' + value.get('Name')
if set(written.values()) != keys:
    fail(f'the MSI package writes {sorted(written.values())}, base/Settings.h has {sorted(keys)}')
for prop, key in written.items():
    if searched.get(prop) != key:
        fail(f'the MSI property {prop} writes {key} but keeps {searched.get(prop)} over an upgrade')
make_msi = open(f'{source}/packaging/windows/make-msi.sh', encoding='utf-8').read()
secure = re.search(r"SET \\`Value\\` = '([^']*)'", make_msi)
passed_on = set(secure.group(1).split(';')) if secure else set()
for prop in written:
    if prop not in passed_on:
        fail(f'make-msi.sh does not let a command line pass {prop} on (SecureCustomProperties)')

for message in failures:
    print(f'FAIL: {message}')
sys.exit(1 if failures else 0)
