#!/usr/bin/python3
"""The protocol server's command table and literal file as lines of tab-separated fields, for
the client's tests (which have no JSON reader):

    literal  <key>  <text>                   the file's single texts (signature_key, hex_case,
                                             reply_mask and success_number in decimal, ...)
    common   <index>  <text>                 the pair literals of the twelve common parameters
    pair     <name>  <text>                  the pair name of each own parameter
    result   <position>  <number>            the server's number of each result position
    textkey  <group>  <key>                  the text key of each key group (common_error, ...)
    command  <number>  <name>  <route 0|1>  <api name>  <parameter>...
             each parameter as name,kind,min,max,required (min and max empty for texts,
             required 0 or 1 and 0 for numbers)
    record   <name>  <class code, empty for an element record>  <field>,<kind>...
             a list field's kind is list:<element record>
"""
import json
import os
import sys

import protocol_records as records
import protocol_schema as schema

HERE = os.path.dirname(os.path.abspath(__file__))


def lines():
    with open(os.path.join(HERE, "protocol_literals.json"), encoding="utf-8") as f:
        literals = json.load(f)
    for key in ("signature_literal", "pair_separator", "signature_key", "signature_suffix",
                "seed_substitute", "hex_case", "settings_address", "settings_query", "settings_tag",
                "settings_file", "queue_file", "queue_key", "data_key", "data_path", "data_separator",
                "bundle_set_folder", "bundle_list_name", "bundle_size_member", "bundle_digest_member"):
        yield ["literal", key, literals[key]]
    for key in ("reply_mask", "success_number"):
        yield ["literal", key, str(literals[key])]
    for index, name in enumerate(literals["net_settings_keys"]):
        yield ["literal", "net_settings_key_%d" % index, name]
    for index, text in enumerate(literals["common_literals"]):
        yield ["common", str(index), text]
    for name, text in sorted(literals["pair_names"].items()):
        yield ["pair", name, text]
    for position, number in enumerate(literals["result_numbers"]):
        yield ["result", str(position), str(number)]
    for group, key in sorted(literals["text_keys"].items()):
        yield ["textkey", group, key]
    for command in schema.COMMANDS:
        fields = ["command", str(command.number), command.name, "1" if command.route else "0",
                  literals["api_names"][command.number]]
        for param in command.params:
            if param.kind == "text":
                low, high, required = "", "", param.limit == schema.REQUIRED
            else:
                (low, high), required = schema.limits_of(param), False
            fields.append("%s,%s,%s,%s,%d" % (param.name, param.kind, low, high, required))
        yield fields
    for name, code, fields in records.RECORDS:
        kinds = ["list:" + kind[1] if isinstance(kind, tuple) else kind for _, kind in fields]
        yield ["record", name, "" if code is None else str(code)] + ["%s,%s" % (f[0], k) for f, k in zip(fields, kinds)]


def main():
    out = sys.stdout
    for fields in lines():
        out.write("\t".join(str(f) for f in fields) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
