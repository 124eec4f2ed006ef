#!/usr/bin/python3
# Orca 43's own command, less the two things in it that reach beyond this test: "--replace"
# (and "--setup") end every Orca of the user, and without them it refuses to start while any
# Orca of the user runs. Its process name stays python3, so neither a user's `orca --replace`
# nor a second run of the test takes this one for an Orca to end.
import importlib.machinery
import importlib.util
import sys

for option in ("-r", "--replace", "-s", "--setup"):
    if option in sys.argv[1:]:
        sys.exit("orca_private.py: %s would end other screen readers" % option)

loader = importlib.machinery.SourceFileLoader("orca_command", "/usr/bin/orca")
command = importlib.util.module_from_spec(importlib.util.spec_from_loader("orca_command", loader))
loader.exec_module(command)
command.otherOrcas = lambda: []
command.cleanup = lambda signal: None
command.setProcessName = lambda name: None
sys.argv[0] = "orca"
sys.exit(command.main())
