"""The parts of make_site.py, each with one job: reading the forms (forms),
the page's markup (markup), its style sheet (styles), the program's faces cut
for the page (faces), and publishing the files under their hashes with the
service worker's list and the manifest (publish)."""
