#!/usr/bin/env python3
"""Validates every document that the d88info --json tests kept against the
schema, with a real JSON Schema validator (Debian's python3-jsonschema):
those written since PROGRAM, the tests' program, was built, so that a
document an earlier build left behind is not taken for one of this build's.

validate_json.py SCHEMA FOLDER PROGRAM
"""
import json
import pathlib
import sys

import jsonschema


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    schema = json.loads(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    built = pathlib.Path(sys.argv[3]).stat().st_mtime
    documents = sorted(path for path in pathlib.Path(sys.argv[2]).glob("*.json")
                       if path.stat().st_mtime >= built)
    if not documents:
        print("no document to validate in " + sys.argv[2], file=sys.stderr)
        return 1
    failed = 0
    for path in documents:
        errors = list(validator.iter_errors(json.loads(path.read_text(encoding="utf-8"))))
        for error in errors[:5]:
            where = "/".join(str(part) for part in error.absolute_path)
            print(f"{path.name}: {where}: {error.message}", file=sys.stderr)
        failed += 1 if errors else 0
    print(f"{len(documents)} documents read, {failed} of them not valid against the schema")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
