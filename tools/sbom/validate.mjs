// Checks bills of materials against the CycloneDX 1.6 JSON schema, as the
// CycloneDX library pinned in package-lock.json ships it, with ajv (offline:
// the schema and the SPDX licence list it refers to are in the package).
//
//   node tools/sbom/validate.mjs FILE.cdx.json...
//
// Prints one line a file; fails when any file breaks the schema, or when a
// licence expression (a string to the schema) names a licence that is not in
// SPDX's list, which the schema holds its licence ids to.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { Validation } from '@cyclonedx/cyclonedx-library';

// The package exports no path to its schemas: they lie in its res/schema/.
const library = createRequire(import.meta.url).resolve('@cyclonedx/cyclonedx-library');
const schemas = join(library.slice(0, library.lastIndexOf('/cyclonedx-library/') + '/cyclonedx-library/'.length), 'res/schema');
const spdxIds = new Set(JSON.parse(readFileSync(join(schemas, 'spdx.SNAPSHOT.schema.json'), 'utf8')).enum);
// The licences an expression names: its words but the operators and what
// follows WITH (an exception).
const unknownLicences = (bom) => {
    const unknown = new Set();
    const visit = (components) => {
        for (const component of components ?? []) {
            for (const entry of component.licenses ?? []) {
                if (!entry.expression) continue;
                const words = entry.expression.replace(/[()]/g, ' ').split(/\s+/).filter(Boolean);
                words.forEach((word, i) => {
                    if (!['AND', 'OR', 'WITH'].includes(word) && words[i - 1] !== 'WITH' && !spdxIds.has(word)) {
                        unknown.add(`${component.name}: ${word}`);
                    }
                });
            }
            visit(component.components);
        }
    };
    visit([bom.metadata?.component].filter(Boolean));
    visit(bom.components);
    return [...unknown];
};

// The library names each CycloneDX version by its number, as written in a
// document's own version field.
const validator = new Validation.JsonStrictValidator('1.6');
let failed = 0;
for (const file of process.argv.slice(2)) {
    const text = readFileSync(file, 'utf8');
    const errors = await validator.validate(text);
    const unknown = errors === null ? unknownLicences(JSON.parse(text)) : [];
    if (unknown.length) {
        failed++;
        console.log(`INVALID: ${file}: licences not in SPDX's list: ${unknown.join(', ')}`);
    } else if (errors === null) {
        const bom = JSON.parse(text);
        console.log(`valid CycloneDX ${bom.specVersion}: ${file} (${(bom.components ?? []).length} components)`);
    } else {
        failed++;
        console.log(`INVALID: ${file}`);
        const list = Array.isArray(errors) ? errors : [errors];
        for (const error of list.slice(0, 20)) {
            console.log(`  ${error.instancePath ?? ''} ${error.message ?? JSON.stringify(error)}`);
        }
    }
}
process.exit(failed ? 1 : 0);
