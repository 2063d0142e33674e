"""The end-to-end scripts' checks: each prints PASS or FAIL with what it
looked at, and the script ends with the count and a failing status when any
check failed (or none ran)."""
import sys

passed = failed = 0


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print("PASS", what)
    else:
        failed += 1
        print("FAIL", what, detail)


def finish():
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed or not passed else 0)
