#!/usr/bin/env python3
"""The house's checks catch what they are there for: each check is run on a
scratch copy of the few files it reads, with violations planted, and must
fail naming every planted one and none of the lines planted beside them that
keep the rules.  Run by scripts/docs-check.sh; prints what a check missed or
named wrongly, and fails then."""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SUBSYSTEMS = ['masterdata', 'warehouse', 'customers', 'sales', 'purchasing', 'production', 'service', 'delivery',
              'accounts', 'assets', 'personnel']
# what the checks read beyond the planted files: the subsystem order and
# links, the kinds' owners, the map's family bases, the named saves
COPIED = ['CMakeLists.txt', 'docs/architecture.md', 'core/README.md', 'warehouse/StockDocument.h',
          'sales/SalesKinds.h', 'purchasing/PurchaseKinds.h', 'production/ProductionKinds.h',
          'scripts/kind-check.py', 'scripts/form-sql-check.sh', 'scripts/layer-check.sh', 'scripts/save-check.py',
          'scripts/form-class.ere', 'scripts/latin1-check.py'] + [f'{s}/CMakeLists.txt' for s in SUBSYSTEMS]

# (check, file, text, whether each line marked `// planted` must be named)
PLANTS = {
    'kind-check.py': {
        # production names another's kind: its exception is for its own table's kinds
        'production/PlantedKinds.cpp': '''const char* a = "select 1 from StoreGoodsInOut a where a.InOutType = 16";  // planted
const char* b = "select 1 from MadeInfoMaster a where a.InOutType = 1";
const char* c = " and a.InOutType in (0, 1) ";
''',
        'customers/PlantedKinds.cpp': '''const char* a = "select 1 from StoreGoodsInOut a where a.InOutType between 16 and 17";  // planted
const char* b = "select 1 from StoreGoodsInOut a where a.InOutType = any('{16,17}')";  // planted
const char* c = "select 1 from StoreGoodsInOut a where a.InOutType = any(array[11, 12])";  // planted
const QString d = QStringLiteral("select 1 from StoreGoodsInOut a where a.InOutFlags & %1 = 0 "
                                 "and a.InOutType = %2")
                      .arg(16)
                      .arg(17);  // planted
const QString e = QStringLiteral("select 1 from StoreGoodsInOut a where a.InOutFlags & %1 = 0").arg(16);
const QString f = QStringLiteral("select 1 from StoreGoodsInOut a where a.InOutType = %1").arg(kind);
''',
        'customers/sql/9999_planted.sql': '''create or replace function fn_Planted() returns bigint language sql stable as $$
    select count(*) from StoreGoodsInOut a where a.InOutType between 11 and 13  -- planted
$$;
''',
    },
    'form-sql-check.sh': {
        'sales/UntPlanted.h': '''#pragma once
inline const char* PlantedStatement() { return "select InOutNo from StoreGoodsInOut"; }  // planted
''',
        'sales/PlantedDialog.h': '''#pragma once
class TPlantedDialog : public QDialog
{
    void load() { QSqlQuery q;  // planted
    }
};
''',
        'sales/PlantedService.h': '''#pragma once
inline const char* PlantedServiceStatement() { return "select InOutNo from StoreGoodsInOut"; }
''',
    },
    'layer-check.sh': {
        'sales/PlantedIncludes.cpp': '''#include <delivery/UntPlantedForm.h>  // planted
#include "../delivery/UntPlantedForm.h"  // planted
#include "sales/SalesKinds.h"
''',
        'core/PlantedFloor.cpp': '''#include <sales/SalesKinds.h>  // planted
''',
        'delivery/UntPlantedForm.h': '''#pragma once
class TPlantedForm : public QWidget {};
''',
    },
    'latin1-check.py': {
        'widgets/PlantedLatin1.cpp': '''const bool a = word == QLatin1String("查询");  // planted
const QLatin1StringView b("错误");  // planted
const QChar c = QLatin1Char('é');  // planted
const bool d = line.contains(QLatin1String("error")) || line.contains(QStringLiteral("错误"));
const QString e = QLatin1String("ok") + u"查询"_s;
const bool f = word == "查询"_L1;  // planted
const bool g = word == u8"查询"_L1 || word == "ok"_L1;  // planted
const QChar h = 'é'_L1;  // planted
const bool m = word == u"查询"_L1;  // planted
const bool i = word == QLatin1StringView(R"(查询)");  // planted
const auto j = R"x(错误 "quoted")x"_L1;  // planted
const QString k = QStringLiteral(R"(查询)") + u"错误"_s + "ok"_L1 + QLatin1String(R"(ok)");
const char* const l = R"(查询)";
''',
    },
    'save-check.py': {
        'sales/PlantedSaves.cpp': '''const char* a = "update only PlantedA set Note = ? where ID = ?";  // planted
const char* b = "update PlantedB set Note = $1 where ID = $2";  // planted
const char* c = "update PlantedC set Note = ? where ID in (?)";  // planted
const char* d = "insert into PlantedD (ID, Note) values (?, ?) on conflict (ID) do update set Note = excluded.Note";  // planted
const char* e = "insert into PlantedE (ID, Note) values (?, ?) on conflict do nothing";
const char* f = "update PlantedF set Note = ? where ID = any(?)";
''',
    },
}


def run(check, tree):
    command = ['python3', str(tree / 'scripts' / check)] if check.endswith('.py') else [str(tree / 'scripts' / check)]
    result = subprocess.run(command, cwd=tree, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main():
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        tree = Path(folder)
        for name in COPIED:
            (tree / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / name, tree / name)
        subprocess.run(['git', 'init', '-q'], cwd=tree, check=True)
        for check, plants in PLANTS.items():
            for name, text in plants.items():
                (tree / name).parent.mkdir(parents=True, exist_ok=True)
                (tree / name).write_text(text)
            subprocess.run(['git', 'add', '-A'], cwd=tree, check=True)
            status, output = run(check, tree)
            if status == 0:
                faults.append(f'{check}: passed its planted violations')
            named = {}
            for line in output.splitlines():
                for name in plants:
                    for part in line.split():
                        if part.startswith(name + ':'):
                            named[(name, int(part.split(':')[1]))] = line
            for name, text in plants.items():
                for number, line in enumerate(text.splitlines(), 1):
                    planted = '// planted' in line or '-- planted' in line
                    table = re.search(r'\b(Planted[A-Z])\b', line)
                    if planted and (name, number) not in named:
                        faults.append(f'{check}: missed {name}:{number}: {line.strip()}')
                    elif planted and table and table.group(1) not in named[(name, number)]:
                        faults.append(f'{check}: named another table than {table.group(1)}: {named[(name, number)]}')
                    if not planted and (name, number) in named:
                        faults.append(f'{check}: named {name}:{number}, which keeps the rules: {line.strip()}')
            for name in plants:
                (tree / name).unlink()
    for fault in faults:
        print('checks-test: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
