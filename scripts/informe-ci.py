#!/usr/bin/env python3
# The table of a run that scripts/medir-ci made: `scripts/informe-ci.py DIR` (the run's folder). It splits
# the build by what Ninja logged and the suite by what CTest logged.
import os, re, sys
carpeta = sys.argv[1]
fases = dict(l.rstrip("\n").split("\t") for l in open(os.path.join(carpeta, "fases.tsv")))
fases = {k: float(v) for k, v in fases.items()}
total, nproc, frio = fases.pop("total"), int(fases.pop("procesadores")), fases.pop("frio") == 1

# Ninja's log: one line per output with start and end in ms and the command's hash; the outputs of one
# step share the three, and some are written twice (relative and absolute). One entry per step.
def ninja(path):
    raiz = os.path.dirname(os.path.abspath(path)) + "/"
    pasos = {}
    for l in open(path):
        if l.startswith("#"):
            continue
        ini, fin, _, salida, firma = l.rstrip("\n").split("\t")
        if salida.startswith(raiz):
            salida = salida[len(raiz):]
        clave = (int(ini), int(fin), firma)
        pasos.setdefault(clave, salida)
    return {salida: (ini, fin) for (ini, fin, _), salida in pasos.items()}

def grupo(salida):
    if salida == "fogonaro" or "CMakeFiles/fogonaro.dir/" in salida or salida.startswith("src/fogonaro_autogen"):
        return "the program"
    if salida.startswith(("src/", "qml/")):
        return "core (library, plugin, moc, QML cache)"
    if salida.startswith("bench/"):
        return "benchmarks"
    if "fogonaro_test_support" in salida:
        return "test support library"
    if salida.startswith("tests/"):
        if salida.endswith(".o"):
            return "tests: compile"
        if "/" not in salida[len("tests/"):]:
            return "tests: link"
        if "/.qt_plugins/" in salida:
            return "tests: QML import scan"
        if "_autogen" in salida:
            return "tests: moc"
        return "tests: other steps"
    return "other"

log = ninja(os.path.join(carpeta, "build/ci/.ninja_log"))
grupos = {}
for salida, (ini, fin) in log.items():
    g = grupo(salida)
    d = grupos.setdefault(g, [0, 10**12, 0, 0])
    d[0] += fin - ini
    d[1] = min(d[1], ini)
    d[2] = max(d[2], fin)
    d[3] += 1

pruebas = {}
for l in open(os.path.join(carpeta, "fase-pruebas.log")):
    m = re.search(r"Test +#\d+: (\S+) .*?(Passed|Failed|\*\*\*\w+|Not Run|Skipped).*?([\d.]+) sec", l)
    if m:
        pruebas[m.group(1)] = float(m.group(3))

fz = ninja(os.path.join(carpeta, "build/fuzz/.ninja_log"))
fz_cpu = sum(f - i for i, f in fz.values()) / 1000

def mmss(s):
    s = round(s)
    return f"{s // 60} min {s % 60:02d} s"

print(f"Commit {os.popen(f'git -C {carpeta} rev-parse --short HEAD').read().strip()}, "
      f"{nproc} processors, compiler cache {'off' if frio else 'on'}: {mmss(total)} in all.\n")
print("| phase | wall time | processor time |")
print("|---|---|---|")
print(f"| install (apt: nothing missing; npm ci) | {mmss(fases['instalar'])} | |")
print(f"| format check | {mmss(fases['formato'])} | |")
print(f"| configure | {mmss(fases['configurar'])} | |")
print(f"| build, in all | {mmss(fases['compilar'])} | {mmss(sum(g[0] for g in grupos.values()) / 1000)} |")
for nombre in ["core (library, plugin, moc, QML cache)", "test support library", "tests: moc",
               "tests: QML import scan", "tests: compile", "tests: link", "tests: other steps", "the program",
               "benchmarks", "other"]:
    if nombre in grupos:
        cpu, ini, fin, n = grupos[nombre]
        print(f"| &nbsp;&nbsp;{nombre} ({n} steps) | {mmss((fin - ini) / 1000)} span | {mmss(cpu / 1000)} |")
print(f"| test suite ({len(pruebas)} CTest entries) | {mmss(fases['pruebas'])} | {mmss(sum(pruebas.values()))} summed |")
cortas = [v for k, v in pruebas.items() if k.startswith("bench_") and k.endswith("_breve")]
if cortas:
    print(f"| &nbsp;&nbsp;of it the benchmarks' short runs ({len(cortas)}) | | {mmss(sum(cortas))} summed |")
if "qmllint" in pruebas:
    print(f"| &nbsp;&nbsp;of it qmllint | {mmss(pruebas['qmllint'])} | |")
print(f"| fuzz build | {mmss(fases['fuzz_compilar'])} | {mmss(fz_cpu)} |")
print(f"| fuzz runs (6 targets, 20 s each) | {mmss(fases['fuzz_correr'])} | |")
print("\nSlowest CTest entries: " + ", ".join(f"{k} {v:.0f} s" for k, v in sorted(pruebas.items(), key=lambda kv: -kv[1])[:8]))
