<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>BatchProgress</name>
    <message numerus="yes">
        <source>%1 of %n file(s) done</source>
        <translation>
            <numerusform>%1 sur %n fichier terminé</numerusform>
            <numerusform>%1 sur %n fichiers terminés</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 en échec</translation>
    </message>
    <message>
        <source>%1 stopped</source>
        <translation>%1 arrêté(s)</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 ignoré(s)</translation>
    </message>
    <message>
        <source>%1 not started</source>
        <translation>%1 non commencé(s)</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>encore environ %1</translation>
    </message>
</context>
<context>
    <name>BatchSummary</name>
    <message>
        <source>No file was converted into %1</source>
        <translation>Aucun fichier n’a été converti dans %1</translation>
    </message>
    <message numerus="yes">
        <source>None of the %n file(s) could be converted.</source>
        <translation>
            <numerusform>Le fichier n’a pas pu être converti.</numerusform>
            <numerusform>Aucun des %n fichiers n’a pu être converti.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were converted into %1</source>
        <translation>
            <numerusform>%n fichier a été converti dans %1</numerusform>
            <numerusform>%n fichiers ont été convertis dans %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n file(s) were converted into %2</source>
        <translation>
            <numerusform>Converti dans %2 : %1 sur %n fichier</numerusform>
            <numerusform>Convertis dans %2 : %1 sur %n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were skipped: their phone files were already there.</source>
        <translation>
            <numerusform>%n fichier a été ignoré : son fichier pour téléphone existait déjà.</numerusform>
            <numerusform>%n fichiers ont été ignorés : leurs fichiers pour téléphone existaient déjà.</numerusform>
        </translation>
    </message>
    <message>
        <source>The conversion of this file failed.</source>
        <translation>La conversion de ce fichier a échoué.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) could not be converted:</source>
        <translation>
            <numerusform>Ce fichier n’a pas pu être converti :</numerusform>
            <numerusform>Ces fichiers n’ont pas pu être convertis :</numerusform>
        </translation>
    </message>
    <message>
        <source>Double-click a failed row to read its log.</source>
        <translation>Double-cliquez sur une ligne en échec pour lire son journal.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 — %2 of %3</source>
        <translation>%1 — %2 sur %3</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
    <message>
        <source>%1, beside an older %2</source>
        <translation>%1, à côté de l’ancien fichier %2</translation>
    </message>
</context>
<context>
    <name>CellListCtrl</name>
    <message>
        <source>There are no items to show in this view.</source>
        <translation>Il n’y a aucun élément à afficher dans cette vue.</translation>
    </message>
</context>
<context>
    <name>Choices</name>
    <message>
        <source>Same as source</source>
        <translation>Comme la source</translation>
    </message>
    <message>
        <source>Always landscape</source>
        <translation>Toujours paysage</translation>
    </message>
    <message>
        <source>LetterBox</source>
        <translation>Bandes noires</translation>
    </message>
    <message>
        <source>Pan &amp; Scan</source>
        <translation>Recadrer</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Étirer</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Garder les deux</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stéréo</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sans limite</translation>
    </message>
    <message>
        <source>24 (Film)</source>
        <translation>24 (cinéma)</translation>
    </message>
    <message>
        <source>25 (PAL)</source>
        <translation>25 (PAL)</translation>
    </message>
    <message>
        <source>30 (NTSC)</source>
        <translation>30 (NTSC)</translation>
    </message>
</context>
<context>
    <name>ClipChoiceDialog</name>
    <message>
        <source>unknown language</source>
        <translation>langue inconnue</translation>
    </message>
    <message numerus="yes">
        <source>%n channel(s)</source>
        <translation>
            <numerusform>%n canal</numerusform>
            <numerusform>%n canaux</numerusform>
        </translation>
    </message>
    <message>
        <source>commentary</source>
        <translation>commentaire</translation>
    </message>
    <message>
        <source>for the hard of hearing</source>
        <translation>pour malentendants</translation>
    </message>
    <message>
        <source>default</source>
        <translation>par défaut</translation>
    </message>
    <message>
        <source>Choose what to convert</source>
        <translation>Choisir ce qui sera converti</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Début :</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Fin :</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucune</translation>
    </message>
    <message>
        <source>Sound track:</source>
        <translation>Piste audio :</translation>
    </message>
    <message>
        <source>Give the times as seconds, minutes:seconds or hours:minutes:seconds.</source>
        <translation>Indiquez les temps en secondes, minutes:secondes ou heures:minutes:secondes.</translation>
    </message>
    <message>
        <source>The start is past the end of the file (%1).</source>
        <translation>Le début se situe après la fin du fichier (%1).</translation>
    </message>
    <message>
        <source>The end must come after the start.</source>
        <translation>La fin doit se situer après le début.</translation>
    </message>
    <message>
        <source>Length of the part: %1</source>
        <translation>Durée de l’extrait : %1</translation>
    </message>
    <message>
        <source>(no picture)</source>
        <translation>(pas d’image)</translation>
    </message>
    <message>
        <source>forced</source>
        <translation>forcés</translation>
    </message>
    <message>
        <source>Subtitles:</source>
        <translation>Sous-titres :</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Fichier : %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
</context>
<context>
    <name>ConversionPage</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Not started</source>
        <translation>Non commencé</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Conversion terminée</translation>
    </message>
    <message>
        <source>&amp;Open folder</source>
        <translation>&amp;Ouvrir le dossier</translation>
    </message>
    <message>
        <source>This desktop has no program that opens the folder (xdg-open from xdg-utils opens it where it is installed). The folder is:

%1</source>
        <translation>Ce bureau n’a aucun programme pour ouvrir le dossier (xdg-open, du paquet xdg-utils, l’ouvre là où il est installé). Le dossier est :

%1</translation>
    </message>
    <message>
        <source>This desktop has no program that opens the log (xdg-open from xdg-utils opens it where it is installed). The log is:

%1</source>
        <translation>Ce bureau n’a aucun programme pour ouvrir le journal (xdg-open, du paquet xdg-utils, l’ouvre là où il est installé). Le journal est :

%1</translation>
    </message>
    <message>
        <source>Open &amp;log</source>
        <translation>Ouvrir le &amp;journal</translation>
    </message>
    <message>
        <source>Stop converting and quit?</source>
        <translation>Arrêter la conversion et quitter ?</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Précédent</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Suivant &gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Terminer</translation>
    </message>
    <message>
        <source>Step 1 of 3: Choose the videos to convert</source>
        <translation>Étape 1 sur 3 : choisir les vidéos à convertir</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Retirer</translation>
    </message>
    <message>
        <source>Step 2 of 3: Choose how the phone files are made</source>
        <translation>Étape 2 sur 3 : choisir comment créer les fichiers</translation>
    </message>
    <message>
        <source>&amp;Output folder:</source>
        <translation>D&amp;ossier cible :</translation>
    </message>
    <message>
        <source>File for&amp;mat:</source>
        <translation>&amp;Format :</translation>
    </message>
    <message>
        <source>If a file e&amp;xists:</source>
        <translation>Si e&amp;xistant :</translation>
    </message>
    <message>
        <source>Fi&amp;les at once:</source>
        <translation>En para&amp;llèle :</translation>
    </message>
    <message>
        <source>Audio settings</source>
        <translation>Réglages audio</translation>
    </message>
    <message>
        <source>A&amp;udio format:</source>
        <translation>Format &amp;audio :</translation>
    </message>
    <message>
        <source>Sample &amp;rate:</source>
        <translation>Fréquen&amp;ce :</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>Bi&amp;t rate:</source>
        <translation>&amp;Débit :</translation>
    </message>
    <message>
        <source>Kbps</source>
        <translation>kbit/s</translation>
    </message>
    <message>
        <source>&amp;Vol:</source>
        <translation>&amp;Vol :</translation>
    </message>
    <message>
        <source>Video settings</source>
        <translation>Réglages vidéo</translation>
    </message>
    <message>
        <source>&amp;Dimension:</source>
        <translation>Di&amp;mension :</translation>
    </message>
    <message>
        <source>Fram&amp;e rate:</source>
        <translation>Cadenc&amp;e :</translation>
    </message>
    <message>
        <source>B&amp;it rate:</source>
        <translation>Déb&amp;it :</translation>
    </message>
    <message>
        <source>&amp;Zoom mode:</source>
        <translation>Mode &amp;zoom :</translation>
    </message>
    <message>
        <source>Orient&amp;ation:</source>
        <translation>Orientation :</translation>
    </message>
    <message>
        <source>&amp;Keep under:</source>
        <translation>&amp;Jusqu’à :</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Step 3 of 3: Convert</source>
        <translation>Étape 3 sur 3 : convertir</translation>
    </message>
    <message>
        <source>Conversion list:</source>
        <translation>Liste des conversions :</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>(C) 2026 The Quillmere developers</source>
        <translation>(C) 2026 Les développeurs de Quillmere</translation>
    </message>
    <message>
        <source>Phone videos as 3GP (MPEG-4)</source>
        <translation>Vidéos pour téléphone en 3GP (MPEG-4)</translation>
    </message>
    <message>
        <source>and MP4 (H.264)</source>
        <translation>et en MP4 (H.264)</translation>
    </message>
    <message>
        <source>License: GNU GPL, version 3 or later</source>
        <translation>Licence : GNU GPL, version 3 ou ultérieure</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>Préré&amp;glage :</translation>
    </message>
    <message>
        <source>Save as preset…</source>
        <translation>Enregistrer sous…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Renommer…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Preferred lan&amp;guage:</source>
        <translation>Lang&amp;ue préférée :</translation>
    </message>
    <message>
        <source>Preferred subtitle language (&amp;J):</source>
        <translation>Langue des sous-titres (&amp;Y) :</translation>
    </message>
    <message>
        <source>Crop black bars:</source>
        <translation>Rogner les bandes noires :</translation>
    </message>
    <message>
        <source>Sele&amp;ct ...</source>
        <translation>Pa&amp;rcourir...</translation>
    </message>
    <message>
        <source>C&amp;hannel:</source>
        <translation>Ca&amp;naux :</translation>
    </message>
    <message>
        <source>Even out loudne&amp;ss</source>
        <translation>&amp;Harmoniser le volume sonore</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>Completed</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Ignoré</translation>
    </message>
    <message>
        <source>Completed with a warning</source>
        <translation>Terminé avec un avertissement</translation>
    </message>
</context>
<context>
    <name>PicturePreview</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
</context>
<context>
    <name>PresetChooser</name>
    <message>
        <source>No preset</source>
        <translation>Aucun préréglage</translation>
    </message>
    <message>
        <source>%1 (modified)</source>
        <translation>%1 (modifié)</translation>
    </message>
    <message>
        <source>Save as preset</source>
        <translation>Enregistrer comme préréglage</translation>
    </message>
    <message>
        <source>Name of the preset:</source>
        <translation>Nom du préréglage :</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a built-in preset, which cannot be changed. Please choose another name.</source>
        <translation>« %1 » est un préréglage intégré, qui ne peut pas être modifié. Veuillez choisir un autre nom.</translation>
    </message>
    <message>
        <source>Rename preset</source>
        <translation>Renommer le préréglage</translation>
    </message>
    <message>
        <source>New name of the preset:</source>
        <translation>Nouveau nom du préréglage :</translation>
    </message>
    <message>
        <source>There is already a preset named &quot;%1&quot;. Please choose another name.</source>
        <translation>Il existe déjà un préréglage nommé « %1 ». Veuillez choisir un autre nom.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Feature phone: 3GP 176 x 144</source>
        <translation>Téléphone à touches : 3GP 176 x 144</translation>
    </message>
    <message>
        <source>Feature phone: 3GP 320 x 240</source>
        <translation>Téléphone à touches : 3GP 320 x 240</translation>
    </message>
    <message>
        <source>Old 3G phone (CDMA): 3GPP2</source>
        <translation>Ancien téléphone 3G (CDMA) : 3GPP2</translation>
    </message>
    <message>
        <source>Smartphone: MP4 720p</source>
        <translation>Smartphone : MP4 720p</translation>
    </message>
    <message>
        <source>Smartphone: MP4 480p (small files)</source>
        <translation>Smartphone : MP4 480p (petits fichiers)</translation>
    </message>
    <message>
        <source>Messenger: MP4 under 16 MB</source>
        <translation>Messagerie : MP4 de moins de 16 MB</translation>
    </message>
    <message>
        <source>E-mail: MP4 under 25 MB</source>
        <translation>E-mail : MP4 de moins de 25 MB</translation>
    </message>
    <message>
        <source>Chat: MP4 under 10 MB</source>
        <translation>Chat : MP4 de moins de 10 MB</translation>
    </message>
    <message>
        <source>Picture message: 3GP under 300 KB</source>
        <translation>Message multimédia : 3GP de moins de 300 KB</translation>
    </message>
</context>
<context>
    <name>PreviewCaption</name>
    <message>
        <source>bands above and below</source>
        <translation>bandes en haut et en bas</translation>
    </message>
    <message>
        <source>bands at the sides</source>
        <translation>bandes sur les côtés</translation>
    </message>
    <message>
        <source>sides cut off</source>
        <translation>côtés coupés</translation>
    </message>
    <message>
        <source>top and bottom cut off</source>
        <translation>haut et bas coupés</translation>
    </message>
    <message>
        <source>shape changed to fit</source>
        <translation>forme adaptée</translation>
    </message>
    <message>
        <source>whole picture</source>
        <translation>image entière</translation>
    </message>
    <message>
        <source>%1 x %2: %3</source>
        <translation>%1 x %2 : %3</translation>
    </message>
    <message>
        <source>black bars cropped</source>
        <translation>bandes noires rognées</translation>
    </message>
</context>
<context>
    <name>QualityLevels</name>
    <message>
        <source>Compact</source>
        <translation>Compacte</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Very high</source>
        <translation>Très élevée</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>The converted files cannot be written to this folder:

%1
(%2)</source>
        <translation>Les fichiers convertis ne peuvent pas être écrits dans ce dossier :

%1
(%2)</translation>
    </message>
    <message>
        <source>No picture can be read from this file (%1).</source>
        <translation>Aucune image ne peut être lue dans ce fichier (%1).</translation>
    </message>
    <message>
        <source>Every file comes out no larger than this. KB = 1000 bytes, MB = 1,000,000 bytes; type another size, e.g. 2.5 MB or 800 KB.</source>
        <translation>Aucun fichier ne dépassera cette taille. KB = 1000 octets, MB = 1 000 000 octets ; tapez une autre taille, par ex. 2,5 MB ou 800 KB.</translation>
    </message>
    <message>
        <source>KB = 1000 bytes, MB = 1,000,000 bytes.</source>
        <translation>KB = 1000 octets, MB = 1 000 000 octets.</translation>
    </message>
    <message>
        <source>Type a size such as 800 KB or 2.5 MB.</source>
        <translation>Tapez une taille comme 800 KB ou 2,5 MB.</translation>
    </message>
    <message>
        <source>The limit sets the video bit rate of each file.</source>
        <translation>La limite fixe le débit vidéo de chaque fichier.</translation>
    </message>
    <message>
        <source>Tick a file on the first page to see its picture here.</source>
        <translation>Cochez un fichier sur la première page pour voir son image ici.</translation>
    </message>
    <message>
        <source>Reading the picture...</source>
        <translation>Lecture de l’image...</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file size. Type it as 800 KB, 2.5 MB or 1.5 GB (KB = 1000 bytes, MB = 1,000,000 bytes), or choose &quot;%2&quot;.</source>
        <translation>« %1 » n’est pas une taille de fichier. Tapez-la sous la forme 800 KB, 2,5 MB ou 1,5 GB (KB = 1000 octets, MB = 1 000 000 octets), ou choisissez « %2 ».</translation>
    </message>
    <message>
        <source>Please choose the folder to output!</source>
        <translation>Veuillez choisir le dossier de sortie !</translation>
    </message>
    <message>
        <source>The file&apos;s default</source>
        <translation>Piste par défaut du fichier</translation>
    </message>
    <message>
        <source>The sound track in this language where a file has one, else the file&apos;s default track. Type any ISO 639 code, e.g. fr, fre or fra.</source>
        <translation>La piste audio dans cette langue quand un fichier en a une, sinon la piste par défaut du fichier. Tapez n’importe quel code ISO 639, par ex. fr, fre ou fra.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Quality: %1</source>
        <translation>Qualité : %1</translation>
    </message>
    <message>
        <source>A bit rate gives every second of the video the same number of bits. Quality gives every picture the same quality instead: still scenes make small files, busy ones get the bits they need, and no file goes beyond what the phone can play.</source>
        <translation>Un débit donne à chaque seconde de la vidéo le même nombre de bits. La qualité donne plutôt à chaque image la même qualité : les scènes fixes font de petits fichiers, les scènes animées reçoivent les bits dont elles ont besoin, et aucun fichier ne dépasse ce que le téléphone peut lire.</translation>
    </message>
    <message>
        <source>Burns the subtitle track in this language into the picture where a file has one; a file&apos;s own choice in its Choose… dialog comes first. Type any ISO 639 code, e.g. en, eng.</source>
        <translation>Incruste dans l’image la piste de sous-titres dans cette langue quand un fichier en a une ; le choix propre au fichier dans sa boîte « Choisir… » passe avant. Tapez un code ISO 639, p. ex. en, eng.</translation>
    </message>
</context>
<context>
    <name>SizePlan</name>
    <message>
        <source>%1, %2 fps</source>
        <translation>%1, %2 im/s</translation>
    </message>
    <message>
        <source>fits %1 at %2</source>
        <translation>tient dans %1 en %2</translation>
    </message>
    <message>
        <source>under %1 at the highest bit rate, about %2: %3</source>
        <translation>sous %1 au débit le plus élevé, environ %2 : %3</translation>
    </message>
    <message>
        <source>too long for %1 even at %2: at most %3 fits</source>
        <translation>trop long pour %1 même en %2 : %3 au plus tient</translation>
    </message>
    <message>
        <source>the length of the file is unknown, so no size limit can be kept</source>
        <translation>la durée du fichier est inconnue : aucune limite de taille ne peut être tenue</translation>
    </message>
    <message>
        <source>%1 is too small for this file: even at %2 it needs about %3</source>
        <translation>%1 est trop petit pour ce fichier : même en %2, il lui faut environ %3</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source>%1 kB</source>
        <translation>%1 ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message numerus="yes">
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n octet</numerusform>
            <numerusform>%n octets</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SourceFilesPage</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Cible</translation>
    </message>
    <message>
        <source>Est. size</source>
        <translation>Taille est.</translation>
    </message>
    <message>
        <source>a folder without video files</source>
        <translation>un dossier sans fichiers vidéo</translation>
    </message>
    <message>
        <source>All Video Formats (all types)</source>
        <translation>Tous les formats vidéo (tous les types)</translation>
    </message>
    <message>
        <source>MPEG Video (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)</source>
        <translation>Vidéo MPEG (*.mpeg;*.mpg;*.mpe;*.vob;*.dat)</translation>
    </message>
    <message>
        <source>Video for Windows (*.avi)</source>
        <translation>Vidéo pour Windows (*.avi)</translation>
    </message>
    <message>
        <source>Window Media Video (*.asf;*.wmv;*.asx)</source>
        <translation>Vidéo Windows Media (*.asf;*.wmv;*.asx)</translation>
    </message>
    <message>
        <source>Digital Video (*.dv)</source>
        <translation>Vidéo numérique DV (*.dv)</translation>
    </message>
    <message>
        <source>Real Media Files (*.rm;*.rmvb)</source>
        <translation>Fichiers Real Media (*.rm;*.rmvb)</translation>
    </message>
    <message>
        <source>QuickTime Movie (*.mov;*.qt;*.mp4)</source>
        <translation>Film QuickTime (*.mov;*.qt;*.mp4)</translation>
    </message>
    <message>
        <source>3GP Video (*.3gp;*.3gp2;*.3g2;*.3gpp)</source>
        <translation>Vidéo 3GP (*.3gp;*.3gp2;*.3g2;*.3gpp)</translation>
    </message>
    <message>
        <source>MPEG-4 Video (*.m4v)</source>
        <translation>Vidéo MPEG-4 (*.m4v)</translation>
    </message>
    <message>
        <source>Matroska and WebM Video (*.mkv;*.webm)</source>
        <translation>Vidéo Matroska et WebM (*.mkv;*.webm)</translation>
    </message>
    <message>
        <source>Flash Video (*.flv;*.f4v)</source>
        <translation>Vidéo Flash (*.flv;*.f4v)</translation>
    </message>
    <message>
        <source>Ogg Video (*.ogv)</source>
        <translation>Vidéo Ogg (*.ogv)</translation>
    </message>
    <message>
        <source>MPEG Transport Stream (*.ts;*.mts;*.m2ts;*.m2t)</source>
        <translation>Flux de transport MPEG (*.ts;*.mts;*.m2ts;*.m2t)</translation>
    </message>
    <message>
        <source>Other Video (*.m2v;*.mxf;*.nut;*.divx)</source>
        <translation>Autres vidéos (*.m2v;*.mxf;*.nut;*.divx)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>No file is ticked for converting.

Tick the boxes of the files to convert in the list of the first page (files converted already are unticked).</source>
        <translation>Aucun fichier n’est coché pour la conversion.

Cochez les cases des fichiers à convertir dans la liste de la première page (les fichiers déjà convertis sont décochés).</translation>
    </message>
    <message numerus="yes">
        <source>Estimated size of the %n ticked file(s): %1</source>
        <translation>
            <numerusform>Taille estimée du fichier coché : %1</numerusform>
            <numerusform>Taille estimée des %n fichiers cochés : %1</numerusform>
        </translation>
    </message>
    <message>
        <source> (and %1 of unknown length)</source>
        <translation> (et %1 de durée inconnue)</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) cannot be read as a video and were not added:</source>
        <translation>
            <numerusform>Ce fichier ne peut pas être lu comme une vidéo et n’a pas été ajouté :</numerusform>
            <numerusform>Ces fichiers ne peuvent pas être lus comme des vidéos et n’ont pas été ajoutés :</numerusform>
        </translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Drop video files or folders here, or add them with &quot;Add&quot;.</source>
        <translation>Déposez ici des fichiers vidéo ou des dossiers, ou ajoutez-les avec « Ajouter ».</translation>
    </message>
    <message>
        <source>cannot fit</source>
        <translation>ne tient pas</translation>
    </message>
</context>
</TS>
