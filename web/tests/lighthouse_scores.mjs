// Prints Lighthouse's four scores for each report; with --check, fails on
// any audit of accessibility, best practices or SEO that does not pass.
// Performance is timed, and only printed. One audit is known to fail at the
// design's size: target-size, as the design spaces the room options 16 px
// apart where WCAG 2.2 asks 24 (phones get 44 px targets).
import { readFileSync } from "node:fs";
import { basename } from "node:path";

const args = process.argv.slice(2);
const check = args.includes("--check");
const known = { desktop: ["target-size"] };
let failed = false;
for (const file of args.filter((arg) => arg !== "--check")) {
    const report = JSON.parse(readFileSync(file, "utf8"));
    const preset = basename(file, ".json");
    const scores = Object.entries(report.categories).map(([id, category]) => `${id} ${Math.round(category.score * 100)}`);
    console.log(`${preset}: ${scores.join(", ")}`);
    for (const [id, category] of Object.entries(report.categories)) {
        for (const ref of category.auditRefs) {
            const audit = report.audits[ref.id];
            if (ref.weight === 0 || audit.score === null || audit.score >= 1)
                continue;
            const expected = (known[preset] || []).includes(ref.id);
            console.log(`  ${id}: ${ref.id} ${audit.score} ${audit.displayValue || ""}${expected ? " (known: the design's spacing)" : ""}`);
            if (check && id !== "performance" && !expected)
                failed = true;
        }
    }
}
process.exit(failed ? 1 : 0);
