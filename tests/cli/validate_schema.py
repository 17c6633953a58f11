"""Checks a JSON Schema against draft 2020-12, then prints "valid" or "invalid" for each document."""
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as schema_file:
    schema = json.load(schema_file)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
for path in sys.argv[2:]:
    with open(path, encoding="utf-8") as document:
        print("valid" if validator.is_valid(json.load(document)) else "invalid")
